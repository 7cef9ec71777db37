/*
 * Reads an installation's registry record into an UninstallPlan, then deletes what the plan lists
 * and the record itself. RunUninstall deletes the files first, then the installation folder, then
 * refreshes the desktop caches, then removes the recorded folders, and finally deletes three
 * registry trees in one committed batch. Folders are removed with rmdir, so non-empty ones stay.
 * SplitQuotedWords stands apart and only parses argument text.
 */
#include "install/uninstaller.h"

#include <sys/stat.h>
#include <unistd.h>


#include "install/desktop_files.h"
#include "install/file_ops.h"
#include "install/macros.h"
#include "install/registration.h"

namespace kv::install {
namespace {

std::string Replace(std::string text, const std::string& macro, const std::string& value) {
  // The search resumes after the inserted value, so a value that contains the macro is not
  // expanded again.
  for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + value.size()))
    text.replace(at, macro.size(), value);
  return text;
}

std::string KeyFor(const char* pattern, const UninstallPlan& plan) {
  return Replace(Replace(pattern, "{ProductName}", plan.product), "{ExeName}", plan.exeName);
}

bool IsInside(const std::string& folder, const std::string& root) {
  // `root` ends with '/'; the root itself counts as inside.
  return (folder + "/").compare(0, root.size(), root) == 0;
}

}  // namespace

std::vector<std::string> SplitQuotedWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      // An unclosed quote takes the rest of the text, and an empty quoted pair yields an empty
      // word. Example: a "b c" d gives a, b c and d.
      word = text.substr(i + 1, (close == std::string::npos ? text.size() : close) - i - 1);
      i = close == std::string::npos ? text.size() : close + 1;
    } else {
      const std::size_t space = text.find(' ', i);
      word = text.substr(i, (space == std::string::npos ? text.size() : space) - i);
      i = space == std::string::npos ? text.size() : space;
    }
    words.push_back(word);
  }
  return words;
}

std::optional<UninstallPlan> ReadUninstallPlan(platform::Registry& registry, const std::string& product,
                                               const std::string& exeName) {
  UninstallPlan plan{product, exeName, {}, {}};
  const std::string key = KeyFor(kProductKey, plan);
  auto dir = ReadMachineString(registry, key, "InstallDir");
  // Only a non-empty, absolute folder counts as registered.
  if (!dir || dir->empty() || dir->front() != '/') return std::nullopt;
  plan.installDir = *dir;
  // A trailing '/' is added for IsInside and for the file names built from installDir.
  if (plan.installDir.back() != '/') plan.installDir.push_back('/');
  plan.files = ReadNumberedList(registry, key + "\\Files", "File");
  plan.folders = ReadNumberedList(registry, key + "\\" + kFoldersSubkey, kFolderValue);
  return plan;
}

UninstallReport RunUninstall(platform::Registry& registry, const UninstallPlan& plan) {
  UninstallReport report;
  const std::string menu = ApplicationsMenuFolder() + "/";
  // Emptied folders go inside the installation folder and below the menu folder, never above.
  auto mayRemove = [&](const std::string& folder) {
    return IsInside(folder, plan.installDir) || (IsInside(folder, menu) && folder + "/" != menu);
  };
  std::vector<std::string> files = plan.files;
  // The settings file and the uninstaller itself are deleted last, after every listed file.
  files.push_back(plan.installDir + kUninstallSettingsName);
  files.push_back(plan.installDir + kUninstallerName);
  for (const std::string& file : files) {
    struct stat st {};
    // lstat examines a link itself. A file already gone goes in neither list, and whether the file
    // still exists afterwards decides between removed and failed.
    if (::lstat(file.c_str(), &st) != 0) continue;
    DeleteFileAndEmptyParents(file, mayRemove);
    (::lstat(file.c_str(), &st) == 0 ? report.failed : report.removed).push_back(file);
  }
  ::rmdir(plan.installDir.c_str());
  // The desktop's caches forget the removed entries, MIME type and icons.
  for (const std::string& data : DesktopDataFoldersAmong(plan.files)) RefreshDesktopCaches(data);
  // Then the folders the installer made (the installation folder's parents among them), innermost first.
  for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it)
    if (!it->empty() && it->front() == '/') ::rmdir(it->c_str());
  // The three tree deletions go into one batch, applied at Commit().
  platform::Registry::Batch batch(registry);
  registry.DeleteTree(platform::Hive::LocalMachine, KeyFor(kProductKey, plan));
  registry.DeleteTree(platform::Hive::LocalMachine, KeyFor(kAppPathsKey, plan));
  registry.DeleteTree(platform::Hive::LocalMachine, KeyFor(kUninstallKey, plan));
  batch.Commit();
  return report;
}

}  // namespace kv::install
