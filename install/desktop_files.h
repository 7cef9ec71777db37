#pragma once
// The files that make the installed player known to the desktop, as the build's install rule puts
// them under share/: the menu entry and the entries for audio discs and ".dbd" files
// (applications/kvcdplay*.desktop), the ".dbd" MIME package and the icon set. The installer
// carries them as resources of type "DESKTOP" named by their path below share/. A per-user
// installation puts them under $XDG_DATA_HOME, a system-wide one (root, target outside its home)
// under /usr/local/share. User-interface thread only.

#include <string>
#include <string_view>
#include <vector>

#include "install/registration.h"

namespace kv::install {

inline constexpr char kDesktopResourceType[] = "DESKTOP";
inline constexpr char kSystemDataFolder[] = "/usr/local/share";
// The menu entry's path below the data folder; the uninstaller finds the data folder by it.
inline constexpr char kMenuEntryPath[] = "applications/kvcdplay.desktop";

// Where the desktop files go for a target folder: `userDataFolder` ($XDG_DATA_HOME) unless the
// installer runs as the administrator and the target lies outside `home`.
std::string DesktopDataFolder(const std::string& target, const std::string& home, bool administrator,
                              const std::string& userDataFolder);

// A desktop entry of the build with its Exec and TryExec naming `program` by its absolute path
// (the build's entries name the program as found on PATH); other lines are kept.
std::string EntryForProgram(std::string_view entry, const std::string& program);

// Writes every "DESKTOP" resource below the data folder for ctx.target (entries made to start
// T + {ExeName}), appending each file to the installed list and each folder made to the created
// ones, then refreshes the desktop's caches. A file that can't be written is left out.
void InstallDesktopFiles(RegistrationContext& ctx);

// Runs the cache builders over `dataFolder` (those present; a missing one is no error).
void RefreshDesktopCaches(const std::string& dataFolder);

// The data folders holding a menu entry among `files` (an installation's file list).
std::vector<std::string> DesktopDataFoldersAmong(const std::vector<std::string>& files);

}  // namespace kv::install
