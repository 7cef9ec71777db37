/*
 * Registers an installed program from one RegistrationContext. CreateShortcuts writes a desktop
 * entry and adds it to installedFiles, and adds its menu folder to createdFolders.
 * WriteRegistryEntries then stores both lists under the product key in one registry batch, so it
 * sees only what was added before it runs. InstallUninstaller unpacks the uninstaller and writes
 * its arguments into UnInstall.ini. The INI helpers here read and write that file, and every step
 * ignores the helpers' failures.
 */
#include "install/registration.h"

#include <sys/stat.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "common/kvzb.h"
#include "install/file_ops.h"
#include "install/installer_strings.h"
#include "platform/codepage.h"
#include "platform/desktop_entry.h"
#include "platform/files.h"

namespace kv::install {
namespace {

// Only blanks, tabs and carriage returns are trimmed. A line made only of them becomes "".
std::string Trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

bool WriteMachineString(platform::Registry& registry, const std::string& key, const std::string& name,
                        const std::string& text) {
  return registry.WriteText(platform::Hive::LocalMachine, key, name, text);
}

// The description fills both Name and Comment. The Exec value is quoted for the desktop's argument
// rules before it is escaped as an entry value.
bool CreateShortcut(const std::string& linkPath, const std::string& targetPath, const std::string& description,
                    const std::string& iconPath) {
  // The description is Windows-1252 text; the paths are already file-system bytes (UTF-8), as is the entry.
  const std::string name = platform::AnsiToUtf8(description);
  const std::string& exec = targetPath;
  std::ostringstream entry;
  entry << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Version=1.0\n"
        << "Name=" << platform::DesktopEntryValue(name) << "\n"
        << "Comment=" << platform::DesktopEntryValue(name) << "\n"
        << "Exec=" << platform::DesktopEntryValue(platform::DesktopExecArgument(exec)) << "\n"
        << (iconPath.empty() ? std::string() : "Icon=" + platform::DesktopEntryValue(iconPath) + "\n")
        << "Terminal=false\n"
        << "Categories=AudioVideo;Audio;Player;\n";
  // The entry is written atomically, so a reader never sees half a file.
  return platform::WriteFileAtomically(linkPath, entry.str());
}

std::string ApplicationsMenuFolder() { return platform::XdgDataHome() + "/applications"; }

void CreateShortcuts(RegistrationContext& ctx) {
  const std::string programs = ApplicationsMenuFolder();
  // The folder and file names come from Windows-1252 texts; the menu folder is already a file-system path.
  const std::string group = programs + "/" + platform::AnsiToUtf8(ExpandMacros("{AppCorvane}", ctx.macros));
  // The menu folder itself is the desktop's, shared by every program: made if missing, never counted as ours.
  CreateFolderPath(programs);
  CreateFolderPath(group, &ctx.createdFolders);
  const std::string link = group + "/" + platform::AnsiToUtf8(ExpandMacros("{AppName}", ctx.macros)) + ".desktop";
  // ctx.target ends with '/', so the program's path is the target folder followed by the expanded
  // program name.
  const std::string target = ExpandMacros(ctx.target + "{ExeName}", ctx.macros);
  const std::string description = ExpandMacros("{AppName}", ctx.macros);
  // The picture the payload carries beside the program; a desktop shows its own when it is missing.
  CreateShortcut(link, target, description, target + ".png");
  ctx.installedFiles.push_back(link);  // even when saving failed
}

// "/opt/my app/kv" becomes "\"/opt/my app/kv\"", and a path without blanks or tabs is returned
// unchanged.
std::string CommandPath(const std::string& path) {
  return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

// Reading stops at the first missing value or after 10000 values, which is all that four digits
// can number.
std::vector<std::string> ReadNumberedList(platform::Registry& registry, const std::string& key, const char* prefix) {
  std::vector<std::string> list;
  char name[32];
  for (int i = 0; i < 10000; ++i) {
    std::snprintf(name, sizeof name, "%s%04d", prefix, i);
    auto value = ReadMachineString(registry, key, name);
    if (!value) break;
    list.push_back(*value);
  }
  return list;
}

// Every write goes into one batch that Commit applies at the end. Files are numbered File0000
// onward in installedFiles order.
void WriteRegistryEntries(RegistrationContext& ctx) {
  platform::Registry::Batch batch(ctx.registry);
  const std::string product = ExpandMacros(kProductKey, ctx.macros);
  WriteMachineString(ctx.registry, product, "InstallDir", ctx.target);
  char name[32];
  int counter = 0;
  for (const std::string& path : ctx.installedFiles) {
    std::snprintf(name, sizeof name, "File%04d", counter++);
    WriteMachineString(ctx.registry, product + "\\Files", name, path);
  }
  // The folders made by this and earlier installations, for the uninstaller to remove once empty.
  std::vector<std::string> folders = ReadNumberedList(ctx.registry, product + "\\" + kFoldersSubkey, kFolderValue);
  for (const std::string& folder : ctx.createdFolders)
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  counter = 0;
  for (const std::string& folder : folders) {
    std::snprintf(name, sizeof name, "%s%04d", kFolderValue, counter++);
    WriteMachineString(ctx.registry, product + "\\" + kFoldersSubkey, name, folder);
  }
  const std::string appPaths = ExpandMacros(kAppPathsKey, ctx.macros);
  // The key's default value is the program's full path. Path is the target without its trailing
  // '/', so "/opt/kv/" gives "/opt/kv".
  WriteMachineString(ctx.registry, appPaths, "", ExpandMacros(ctx.target + "{ExeName}", ctx.macros));
  WriteMachineString(ctx.registry, appPaths, "Path", ctx.target.substr(0, ctx.target.size() - 1));
  const std::string uninstall = ExpandMacros(kUninstallKey, ctx.macros);
  // DisplayName is the raw string table text, not macro-expanded.
  WriteMachineString(ctx.registry, uninstall, "DisplayName", LoadInstallerString(strings::kAppName));
  // The program's path is quoted when it holds blanks, so the command line splits where it should.
  WriteMachineString(ctx.registry, uninstall, "UninstallString",
                     CommandPath(ExpandMacros(ctx.target + kUninstallerName, ctx.macros)) + " " +
                         ExpandMacros(kUninstallArgs, ctx.macros));
  batch.Commit();
}

// Without the "UNINSTALL" resource, or when unpacking fails, nothing is written, including the
// settings file. The uninstaller is not added to installedFiles.
void InstallUninstaller(RegistrationContext& ctx) {
  const std::string path = ctx.target + kUninstallerName;
  auto container = ctx.resources.Find("UNINSTALL", "KVZB");
  if (!container) return;
  if (!common::UncompressKvzbToFile(*container, path)) return;
  ::chmod(path.c_str(), 0755);
  WriteProfileString(ctx.target + kUninstallSettingsName, "uninstall", "args",
                     ExpandMacros(kUninstallArgs, ctx.macros));
}

// Reads the existing file (at most 1 MiB), with CRs stripped. The key is replaced in place in the
// first section of that name, or inserted after that section's last non-blank line. If no such
// section exists, a new one is appended. The file is written back with CRLF line ends.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
  std::vector<std::string> lines;
  if (auto text = platform::ReadWholeFile(path, 1 << 20)) {
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  bool inSection = false, done = false;
  std::size_t sectionEnd = std::string::npos;
  // sectionEnd follows the line after the section's last non-blank line. For ["[a]", "x=1", "",
  // "[b]"], setting a/y inserts at index 2, before the blank line.
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    const std::string t = Trim(lines[i]);
    if (!t.empty() && t.front() == '[') {
      // The next header ends the matching section, so later sections of the same name are left
      // alone.
      if (inSection) break;
      inSection = t.size() >= 2 && t.back() == ']' && SameIgnoringCase(t.substr(1, t.size() - 2), section);
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (!t.empty()) sectionEnd = i + 1;
    const std::size_t eq = t.find('=');
    if (eq != std::string::npos && SameIgnoringCase(Trim(t.substr(0, eq)), key)) {
      // The whole line is replaced, with the key spelled as the caller gives it.
      lines[i] = key + "=" + value;
      done = true;
    }
  }
  if (!done) {
    if (sectionEnd == std::string::npos) {
      lines.push_back("[" + section + "]");
      sectionEnd = lines.size();
    }
    lines.insert(lines.begin() + static_cast<long>(sectionEnd), key + "=" + value);
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return platform::WriteFileAtomically(path, out);
}

// A missing or unreadable file gives nullopt, the same as a missing key.
std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key) {
  auto text = platform::ReadWholeFile(path, 1 << 20);
  if (!text) return std::nullopt;
  return FindProfileString(*text, section, key);
}

// Unlike the writer, this keeps scanning later sections of the same name. It returns the first
// matching key, with its value trimmed; Trim also drops a line's trailing CR.
std::optional<std::string> FindProfileString(std::string_view text, const std::string& section,
                                             const std::string& key) {
  bool inSection = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string t = Trim(std::string(text.substr(0, end)));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!t.empty() && t.front() == '[') {
      inSection = t.size() >= 2 && t.back() == ']' && SameIgnoringCase(t.substr(1, t.size() - 2), section);
      continue;
    }
    const std::size_t eq = t.find('=');
    if (inSection && eq != std::string::npos && SameIgnoringCase(Trim(t.substr(0, eq)), key))
      return Trim(t.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace kv::install
