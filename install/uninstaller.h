#pragma once
// What `kvcd-uninstall` does: finds the installation in the registry by product name, removes each
// file of its list ("File0000", ...) with the folders that become empty inside the installation
// folder and the menu folder, the uninstaller's own files, the folders the installer made
// ("Folder0000", ...) once they are empty, and the registration values. Where the list held the
// desktop's files (desktop_files.h), the desktop's caches are refreshed after.

#include <string>
#include <vector>

#include "platform/registry.h"

namespace kv::install {

struct UninstallPlan {
  std::string product;              // {ProductName}
  std::string exeName;              // {ExeName}
  std::string installDir;           // ends with '/'
  std::vector<std::string> files;   // the registry file list, in order
  std::vector<std::string> folders; // the folders the installations made, in the order made
};

// The plan for `product`, read from HKLM; nullopt when the product is not registered.
std::optional<UninstallPlan> ReadUninstallPlan(platform::Registry& registry, const std::string& product,
                                               const std::string& exeName);

struct UninstallReport {
  std::vector<std::string> removed;
  std::vector<std::string> failed;  // files still there afterwards
};

// Removes the files, the uninstaller and its settings file, emptied folders and the values.
UninstallReport RunUninstall(platform::Registry& registry, const UninstallPlan& plan);

// Splits the uninstaller's arguments: words, a double-quoted word may hold spaces.
std::vector<std::string> SplitQuotedWords(const std::string& text);

}  // namespace kv::install
