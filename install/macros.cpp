/*
 * Resolves brace macros and holds the values they read. ExpandMacros scans a text and hands each
 * braced name to MacroValue, which takes its answer from the installer string table, from HKLM
 * through FolderFromRegistry, or from the MacroEnvironment. The user-interface thread sets the
 * target folder, and the extraction worker sets the file being copied, under one mutex. The
 * free-space probe is not locked, so it has to be in place before any worker calls
 * FreeKilobytesAt.
 */
#include "install/macros.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "install/file_ops.h"
#include "install/installer_strings.h"
#include "platform/registry.h"

namespace kv::install {
namespace {

// The key under HKEY_LOCAL_MACHINE whose values name the system folders.
constexpr char kWindowsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
// Returned for any name MacroValue does not know, and inserted into the text as it is.
constexpr char kUnknown[] = "##UNKNOWN MACRO##";

// With HOME unset this gives "", so the fallback becomes a path from the root, such as
// "/.local/opt".
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// The registry value wins only when a registry was given and the value exists. Otherwise the
// result is HOME followed by `fallback`.
std::string FolderFromRegistry(const MacroEnvironment& env, const char* valueName, const char* fallback) {
  if (env.registry())
    if (auto v = ReadMachineString(*env.registry(), kWindowsKey, valueName)) return *v;
  return HomeFolder() + fallback;
}

}  // namespace

void MacroEnvironment::SetTargetDir(std::string dir) {
  std::lock_guard<std::mutex> lock(mutex_);
  targetDir_ = std::move(dir);
}

std::string MacroEnvironment::TargetDir() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return targetDir_;
}

void MacroEnvironment::SetCopiedFile(std::string folder, std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  copyDir_ = std::move(folder);
  copyFile_ = std::move(name);
}

std::string MacroEnvironment::CopyDir() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return copyDir_;
}

std::string MacroEnvironment::CopyFile() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return copyFile_;
}

// The probe, when set, replaces FreeKilobytes entirely. A negative result stands for failure (see
// EspaceLibre).
std::int64_t MacroEnvironment::FreeKilobytesAt(const std::string& path) const {
  return freeSpace_ ? freeSpace_(path) : FreeKilobytes(path);
}

// Both parts truncate. For 1572864 bytes, 1572864 / 1048576 = 1 and 1572864 / 102400 = 15, and 15
// % 10 = 5, so the text is "1,5 Mo". Both -1 and 5000 give "0,0 Mo".
std::string FormatMegabytes(std::int64_t bytes) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%" PRId64 ",%" PRId64 " Mo", bytes / 1048576, (bytes / 102400) % 10);
  return buf;
}

std::optional<std::string> ReadMachineString(platform::Registry& registry, std::string_view key,
                                             std::string_view valueName) {
  return registry.ReadText(platform::Hive::LocalMachine, key, valueName);
}

std::string MacroValue(std::string_view name, const MacroEnvironment& env) {
  // Where Windows has its registry values, this system falls back to the user's own folders.
  if (name == "ProgramFilesDir") return FolderFromRegistry(env, "ProgramFilesDir", "/.local/opt");
  if (name == "CommonFilesDir") return FolderFromRegistry(env, "CommonFilesDir", "/.local/share");
  if (name == "ProductName") return LoadInstallerString(strings::kProductName);
  if (name == "AppName") return LoadInstallerString(strings::kAppName);
  if (name == "AppCorvane") return LoadInstallerString(strings::kAppCorvane);
  if (name == "ExeName") return LoadInstallerString(strings::kExeName);
  if (name == "TargetDir") return env.TargetDir();
  // The file system holding the target plays the part of its drive.
  if (name == "TargetDrive") return MountPointOf(env.TargetDir());
  if (name == "EspaceLibre") {
    // The size is converted from KiB to bytes. A failed probe becomes -1, which formats as "0,0
    // Mo".
    const std::int64_t kb = env.FreeKilobytesAt(env.TargetDir());
    return FormatMegabytes(kb < 0 ? -1 : kb * 1024);
  }
  if (name == "EspaceRequis")
    return FormatMegabytes(std::strtoll(LoadInstallerString(strings::kBytesRequired).c_str(), nullptr, 10));
  if (name == "CopyDir") return env.CopyDir();
  if (name == "CopyFile") return env.CopyFile();
  return kUnknown;
}

// Output is built in one pass. Values are appended to `out` and never rescanned, so a value
// holding braces stays literal.
std::string ExpandMacros(std::string_view text, const MacroEnvironment& env) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '{') {
      out.push_back(text[i++]);
      continue;
    }
    // An unclosed brace takes the rest of the text as its name. For example, "a{X" gives "a" plus
    // the value of "X", and "{}" gives the unknown marker.
    const std::size_t close = text.find('}', i + 1);
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    out += MacroValue(text.substr(i + 1, end - i - 1), env);
    i = close == std::string_view::npos ? text.size() : close + 1;
  }
  return out;
}

}  // namespace kv::install
