#pragma once
// The desktop's cache builders, run after our association files change: update-mime-database for
// $XDG_DATA_HOME/mime and update-desktop-database for $XDG_DATA_HOME/applications. They are optional
// (a desktop without them reads the files directly): a missing tool is no error.

#include <functional>
#include <string>
#include <vector>

namespace kv::app {

// Runs a program found on PATH with `argv` (argv[0] is its name), directly (no shell), its output
// discarded, and waits for it. True when it ran and exited with 0; false when it is missing or failed.
bool RunDesktopTool(const std::vector<std::string>& argv);

// How the shell integration runs those tools (tests record the calls instead).
using DesktopToolRunner = std::function<bool(const std::vector<std::string>& argv)>;

}  // namespace kv::app
