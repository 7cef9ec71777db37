#pragma once
// Registration of an installed program: the menu shortcut (a desktop entry in the XDG applications
// menu; the desktop's own files are desktop_files.h), the HKLM values that record the installation
// and its files, and the uninstaller with its settings file. None of the steps reports a failure to
// the user. User-interface thread only.

#include <string>
#include <vector>

#include "common/resources.h"
#include "install/macros.h"
#include "platform/registry.h"

namespace kv::install {

// Registry keys below HKEY_LOCAL_MACHINE (macros unexpanded).
inline constexpr char kProductKey[] = "SOFTWARE\\Corvane\\{ProductName}";
inline constexpr char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\{ExeName}";
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{ProductName}";
inline constexpr char kUninstallerName[] = "kvcd-uninstall";
inline constexpr char kUninstallSettingsName[] = "UnInstall.ini";
// Below the product key: "Folder0000", ... the folders the installations made, in the order made.
inline constexpr char kFoldersSubkey[] = "Folders";
inline constexpr char kFolderValue[] = "Folder";
// The uninstaller's arguments: product and program name, each in double quotes.
inline constexpr char kUninstallArgs[] = "\"{ProductName}\" \"{ExeName}\"";

struct RegistrationContext {
  platform::Registry& registry;
  const MacroEnvironment& macros;
  const common::ResourceModule& resources;
  std::string target;                          // T: the target folder, ending with '/'
  std::vector<std::string>& installedFiles;    // InstalledFileList
  std::vector<std::string>& createdFolders;    // folders this installation made
};

// Sets a REG_SZ value under HKEY_LOCAL_MACHINE, creating the key.
bool WriteMachineString(platform::Registry& registry, const std::string& key, const std::string& name,
                        const std::string& text);

// Writes a desktop entry at `linkPath` that starts `targetPath`, named `description`. The paths are
// file-system bytes taken as they are; the description is Windows-1252 text. `iconPath`, when
// given, names the entry's picture.
bool CreateShortcut(const std::string& linkPath, const std::string& targetPath, const std::string& description,
                    const std::string& iconPath = {});

// The folder of the user's application menu ($XDG_DATA_HOME/applications).
std::string ApplicationsMenuFolder();

// A program path as a command line names it: in double quotes when it holds a blank.
std::string CommandPath(const std::string& path);
// The values PREFIX0000, PREFIX0001, ... of a key, up to the first one missing.
std::vector<std::string> ReadNumberedList(platform::Registry& registry, const std::string& key, const char* prefix);

void CreateShortcuts(RegistrationContext& ctx);
void WriteRegistryEntries(RegistrationContext& ctx);
void InstallUninstaller(RegistrationContext& ctx);

// Sets `key`=`value` in `[section]` of an INI file, keeping the rest of the file.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);
// The value of `key` in `[section]` of an INI file, names compared without regard to case.
std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key);
// The same over the file's text.
std::optional<std::string> FindProfileString(std::string_view text, const std::string& section,
                                             const std::string& key);

}  // namespace kv::install
