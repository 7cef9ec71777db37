#pragma once
// The installer's windowed start-up: the application object, the pictures (start-up fails when one
// cannot be had), the layout for the window system and the command line, and the window, centred,
// until it closes. Main thread only.

#include <optional>
#include <string>

#include "common/resources.h"
#include "install/ui/installer_layout.h"

namespace kv::install::ui {

struct InstallerAppOptions {
  std::optional<Layout> layout;  // from the command line; nullopt: chosen for the window system
  std::string target;            // the folder proposed; empty: the default
};

// Whether a window can be shown: a display to talk to, or a platform named for Qt.
bool DisplayAvailable();

// Runs the installer window over `payload` ("MAIN", "UNINSTALL"); 0 when the installation succeeded,
// 1 when it failed, was aborted or never started, 3 when the window could not start.
int RunInstallerWindow(int argc, char** argv, const common::ResourceModule& payload, const InstallerAppOptions& options);

}  // namespace kv::install::ui
