#pragma once
// Files: temporary names, whole-file atomic replacement, free space, program and data folders.
// Every function reports failure by its result; none throws.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv::platform {

// The system's temporary folder ($TMPDIR, else /tmp), with a trailing '/'.
std::string TempFolder();

// Creates a new empty file with a unique name "tmpXXXXXX" in `folder` (the temporary folder when
// empty) and returns its path, or nullopt when no file could be made.
std::optional<std::string> CreateUniqueTempFile(const std::string& folder = {});

// Writes `data` to `path` as a whole: a temporary file beside it, fsync, rename over `path`, fsync
// of the folder. On failure `path` is untouched, the temporary file is gone and errno says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data);

// A new version of `target` written beside it under a temporary name (so in the same file system)
// and put in its place only when complete. Commit fsyncs it, gives it the mode of the file it
// replaces (a new file the usual 0666 less umask), renames it over `target` and fsyncs the folder.
// Dropped without a successful Commit, the temporary file is removed and `target` is untouched.
// Belongs to one thread.
class PendingFile {
 public:
  explicit PendingFile(std::filesystem::path target);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // False when the temporary file could not be made; every later call then fails.
  bool Ok() const { return fd_ >= 0; }
  // Appends every byte; false on a write error (the file is then useless: Commit fails).
  bool Write(const void* data, std::size_t size);
  // Writes `size` bytes at `offset` without moving the append position.
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  bool Commit();
  const std::filesystem::path& TempPath() const { return temp_; }
  // The system's reason (an errno value) of the first failure; 0 while nothing failed.
  int Error() const { return error_; }

 private:
  void Discard();
  void Fail(int error);
  std::filesystem::path target_, temp_;
  int fd_ = -1;
  bool failed_ = false;
  int error_ = 0;
};

// Makes `from` (a complete file) replace `to` in one step: fsync of `from`, rename, fsync of the
// folder. Both must be in the same file system.
bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// fsync of a folder, so a rename inside it survives a crash.
bool SyncFolder(const std::filesystem::path& folder);

// Reads a whole file; nullopt when it can't be opened or read, or is larger than `maxBytes`.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uint64_t maxBytes = UINT64_C(1) << 32);

// Free space of the file system holding `folder`, in bytes; nullopt when unknown.
std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& folder);

// Full path of the running program file ("" when it can't be found).
std::string ProgramPath();
// Folder of the running program file, with a trailing '/'.
std::string ProgramFolder();

// Folder of the database and list files: $KVCD_DATA_DIR when set; else the program folder when
// writable (an installed copy); else $XDG_DATA_HOME/kv-cdplayer/ (created). Trailing '/'.
std::string DataFolder();

// $XDG_CONFIG_HOME or $HOME/.config; $XDG_DATA_HOME or $HOME/.local/share (no trailing '/').
std::string XdgConfigHome();
std::string XdgDataHome();

}  // namespace kv::platform
