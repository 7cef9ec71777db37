#pragma once
// The desktop's cache builders, run after our association files change: update-mime-database for
// $XDG_DATA_HOME/mime and update-desktop-database for $XDG_DATA_HOME/applications. They are optional
// (a desktop without them reads the files directly): a missing tool is no error.

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop_tool.h"

namespace kv::app {

using platform::RunDesktopTool;

// How the shell integration runs those tools (tests record the calls instead).
using DesktopToolRunner = std::function<bool(const std::vector<std::string>& argv)>;

}  // namespace kv::app
