#pragma once
// The desktop's cache builders (update-mime-database, update-desktop-database,
// gtk-update-icon-cache), run after association files change. They are optional (a desktop
// without them reads the files directly): a missing tool is no error.

#include <string>
#include <vector>

namespace kv::platform {

// Runs a program found on PATH with `argv` (argv[0] is its name), directly (no shell), its output
// discarded, and waits for it. True when it ran and exited with 0; false when it is missing or failed.
bool RunDesktopTool(const std::vector<std::string>& argv);

}  // namespace kv::platform
