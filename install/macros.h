#pragma once
// Installer macros: names in braces ("{ProductName}") replaced by values from the string table,
// the registry, the target folder, its free space and the file being copied.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kv::platform {
class Registry;
}

namespace kv::install {

// Where the macros take their values. The target folder is set by the user-interface thread before
// the workers run; the file being copied is set by the extraction worker and read by the dialog it
// shows, so those two are guarded.
class MacroEnvironment {
 public:
  explicit MacroEnvironment(platform::Registry* registry = nullptr) : registry_(registry) {}
  platform::Registry* registry() const { return registry_; }

  void SetTargetDir(std::string dir);
  std::string TargetDir() const;
  void SetCopiedFile(std::string folder, std::string name);
  std::string CopyDir() const;
  std::string CopyFile() const;
  // Free KiB where `path` would be (FreeKilobytes unless a probe is set: tests and pictures
  // show a nearly full disk with it). Set before any worker runs.
  using FreeSpaceProbe = std::function<std::int64_t(const std::string& path)>;
  void SetFreeSpaceProbe(FreeSpaceProbe probe) { freeSpace_ = std::move(probe); }
  std::int64_t FreeKilobytesAt(const std::string& path) const;

 private:
  platform::Registry* registry_;
  mutable std::mutex mutex_;
  std::string targetDir_;
  std::string copyDir_, copyFile_;
  FreeSpaceProbe freeSpace_;
};

// Replaces every macro of `text` by its value (one left-to-right pass; values are not expanded
// again; "{" runs to the next "}" or the end of the text; unknown names give "##UNKNOWN MACRO##").
std::string ExpandMacros(std::string_view text, const MacroEnvironment& env);
// The value of one macro name.
std::string MacroValue(std::string_view name, const MacroEnvironment& env);

// "%ld,%ld Mo": whole mebibytes and the first decimal (count / 102400 % 10), toward zero.
std::string FormatMegabytes(std::int64_t bytes);

// A text value under HKEY_LOCAL_MACHINE; nullopt when the key or the value is missing (or not a text).
std::optional<std::string> ReadMachineString(platform::Registry& registry, std::string_view key,
                                             std::string_view valueName);

}  // namespace kv::install
