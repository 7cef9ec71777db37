#pragma once
// The user's special folders (the shell's desktop folder), as the XDG user-dirs rules give them.

#include <string>

namespace kv::platform {

// The desktop folder, as `xdg-user-dir DESKTOP` finds it: XDG_DESKTOP_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." or an absolute path), else $HOME/Desktop.
// A file-system path (UTF-8 bytes), without a trailing '/'.
std::string DesktopFolder();

}  // namespace kv::platform
