/*
 * Installs the desktop integration files carried as resources. It picks a data folder, which is
 * system-wide only for root installing outside HOME, and rewrites each .desktop entry so Exec and
 * TryExec name the installed program. It also hides the menu entry, writes each file atomically,
 * and records it and any folders made in the registration context. Afterwards it runs the desktop
 * cache builders once over that folder, and only if at least one file was written.
 * DesktopDataFoldersAmong works back from an installation's file list to the folders that received
 * a menu entry.
 */
#include "install/desktop_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "install/file_ops.h"
#include "platform/desktop_entry.h"
#include "platform/desktop_tool.h"
#include "platform/files.h"

namespace kv::install {
namespace {

constexpr std::string_view kMenuEntryName = "applications/kvcdplay.desktop";

// The name the build's entries give the program in Exec and TryExec.
constexpr std::string_view kProgramName = "kvcdplay";

// Both sides get a trailing slash before the prefix test, so /home/u/app and /home/u itself lie
// inside /home/u while /home/uv does not; an empty folder contains nothing.
bool Inside(const std::string& path, std::string folder) {
  if (folder.empty()) return false;
  if (folder.back() != '/') folder.push_back('/');
  return (path.back() == '/' ? path : path + "/").compare(0, folder.size(), folder) == 0;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string DesktopDataFolder(const std::string& target, const std::string& home, bool administrator,
                              const std::string& userDataFolder) {
  // With HOME unset, home is empty and Inside fails, so root always gets the system folder.
  return administrator && !Inside(target, home) ? kSystemDataFolder : userDataFolder;
}

std::string EntryForProgram(std::string_view entry, const std::string& program) {
  std::string out;
  while (!entry.empty()) {
    const std::size_t end = entry.find('\n');
    std::string_view line = entry.substr(0, end);
    entry.remove_prefix(end == std::string_view::npos ? entry.size() : end + 1);
    // Matches only when the key is followed by the exact program name, then the line end or a
    // space: Exec=kvcdplayer is left alone.
    const auto startsWithProgram = [&](std::string_view key) {
      if (line.substr(0, key.size()) != key) return false;
      const std::string_view rest = line.substr(key.size());
      return rest.substr(0, kProgramName.size()) == kProgramName &&
             (rest.size() == kProgramName.size() || rest[kProgramName.size()] == ' ');
    };
    if (startsWithProgram("Exec=")) {
      // 5 is the length of Exec=; for Exec=kvcdplay %U the arguments kept are " %U".
      const std::string_view args = line.substr(5 + kProgramName.size());
      out += "Exec=" + platform::DesktopEntryValue(platform::DesktopExecArgument(program)) + std::string(args);
    } else if (startsWithProgram("TryExec=")) {
      // Anything after the program name on a TryExec line is dropped.
      out += "TryExec=" + platform::DesktopEntryValue(program);
    } else {
      out += line;
    }
    // Every line, the last included, ends in a newline, so the NoDisplay line appended later
    // starts a line of its own.
    out += '\n';
  }
  return out;
}

void InstallDesktopFiles(RegistrationContext& ctx) {
  const char* home = std::getenv("HOME");
  const std::string data =
      DesktopDataFolder(ctx.target, home ? home : "", ::geteuid() == 0, platform::XdgDataHome());
  const std::string program = ExpandMacros(ctx.target + "{ExeName}", ctx.macros);
  bool any = false;
  for (const common::ResourceItem* item : ctx.resources.OfType(kDesktopResourceType)) {
    const std::string path = data + "/" + item->name;
    std::string bytes(reinterpret_cast<const char*>(item->bytes.data()), item->bytes.size());
    if (EndsWith(item->name, ".desktop")) bytes = EntryForProgram(bytes, program);
    // The installation's own menu shortcut already lists the player: the entry stays for the
    // desktop's lookups by id (media controls, icon) without a second menu item.
    if (item->name == kMenuEntryName) bytes += "NoDisplay=true\n";
    if (!CreateParentFolders(path, &ctx.createdFolders) || !platform::WriteFileAtomically(path, bytes)) continue;
    ctx.installedFiles.push_back(path);
    any = true;
  }
  if (any) RefreshDesktopCaches(data);
}

void RefreshDesktopCaches(const std::string& dataFolder) {
  // Each builder only where its folder is; gtk-update-icon-cache refuses a theme without its index.
  if (::access((dataFolder + "/mime").c_str(), F_OK) == 0)
    platform::RunDesktopTool({"update-mime-database", dataFolder + "/mime"});
  if (::access((dataFolder + "/applications").c_str(), F_OK) == 0)
    platform::RunDesktopTool({"update-desktop-database", "-q", dataFolder + "/applications"});
  if (::access((dataFolder + "/icons/hicolor/index.theme").c_str(), F_OK) == 0)
    platform::RunDesktopTool({"gtk-update-icon-cache", "-q", dataFolder + "/icons/hicolor"});
}

std::vector<std::string> DesktopDataFoldersAmong(const std::vector<std::string>& files) {
  const std::string tail = std::string("/") + kMenuEntryPath;
  std::vector<std::string> folders;
  for (const std::string& file : files) {
    if (!EndsWith(file, tail)) continue;
    std::string folder = file.substr(0, file.size() - tail.size());
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  return folders;
}

}  // namespace kv::install
