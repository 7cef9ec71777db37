/*
 * Wraps POSIX calls for temporary files, atomic replacement, whole-file reads, free space and the
 * program and data folders. PendingFile carries the atomic write: a temporary file is made beside
 * the target and written through its descriptor. On Commit it is synced, given the target's mode,
 * renamed over the target, and the folder is synced. WriteFileAtomically is that sequence for one
 * buffer. Failures come back as false or nullopt, and PendingFile keeps the first errno for the
 * caller.
 */
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace kv::platform {
namespace {

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // An empty variable counts as unset, so HOME="" also falls back.
  return (v && *v) ? std::string(v) : fallback;
}

std::string HomeFolder() { return EnvOr("HOME", "/tmp"); }

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // write may take fewer bytes than asked, so the loop drops what was written and continues; an
    // interrupted call is retried.
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string TempFolder() { return WithSlash(EnvOr("TMPDIR", "/tmp")); }

std::optional<std::string> CreateUniqueTempFile(const std::string& folder) {
  std::string pattern = WithSlash(folder.empty() ? TempFolder() : folder) + "tmpXXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkstemp replaces the six X's in place and creates the file exclusively; only the name is kept,
  // so callers reopen it.
  int fd = ::mkstemp(buf.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return std::string(buf.data());
}

bool SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

PendingFile::PendingFile(std::filesystem::path target) : target_(std::move(target)) {
  const std::filesystem::path folder = target_.parent_path();
  // The temporary file is made in the target's own folder ("." for a bare name), so the final
  // rename stays within one file system.
  auto tmp = CreateUniqueTempFile(folder.empty() ? std::string(".") : folder.string());
  if (!tmp) {
    error_ = errno;
    return;
  }
  temp_ = *tmp;
  // On failure the empty file just created is removed, so no temporary name is left behind.
  fd_ = ::open(tmp->c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    ::unlink(tmp->c_str());
  }
}

PendingFile::~PendingFile() { Discard(); }

void PendingFile::Fail(int error) {
  // Only the first failure is kept: a later error, or one after the constructor already stored
  // errno, leaves error_ unchanged.
  if (!failed_ && error_ == 0) error_ = error;
  failed_ = true;
}

void PendingFile::Discard() {
  // Commit sets fd_ to -1, so the destructor leaves a committed or already cleaned-up file alone.
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
}

bool PendingFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAll(fd_, std::string_view(static_cast<const char*>(data), size))) Fail(errno);
  return !failed_;
}

bool PendingFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is reported as EIO, which also ends the loop instead of spinning.
    if (n <= 0) {
      Fail(n < 0 ? errno : EIO);
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool PendingFile::Commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && ::fsync(fd_) == 0;
  if (!ok && !failed_) Fail(errno);
  // Keep the permissions of the file being replaced; a new file gets the usual 0644 (less umask).
  struct stat st {};
  // umask can only be read by setting it, so it is set to 0 and restored at once; with mask 022 a
  // new file gets 0666 & ~022 = 0644.
  mode_t mode = 0666;
  if (::stat(target_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  else { mode_t mask = ::umask(0); ::umask(mask); mode &= ~mask; }
  ::fchmod(fd_, mode);
  const int fd = fd_;
  // fd_ is cleared before close so the destructor's Discard neither closes it again nor unlinks
  // the temporary file.
  fd_ = -1;
  if (::close(fd) != 0 && ok) {
    Fail(errno);
    ok = false;
  }
  // The rename is attempted only when fsync and close succeeded; on any failure the temporary file
  // is removed and the target keeps its old contents.
  if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) {
    SyncFolder(target_.parent_path());
    return true;
  }
  if (ok) Fail(errno);
  ::unlink(temp_.c_str());
  return false;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data) {
  PendingFile file(path);
  if (file.Write(data.data(), data.size()) && file.Commit()) return true;
  // errno is set from the first recorded failure, since later cleanup calls may have overwritten
  // it.
  errno = file.Error();
  return false;
}

bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
  int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The source is synced before the rename so its contents are on disk before the target name
  // refers to it.
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(from.c_str(), to.c_str()) != 0) return false;
  SyncFolder(to.parent_path());
  return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // The limit is checked before appending: with maxBytes 100, a 100-byte file is returned and a
    // 101-byte file gives nullopt.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return std::nullopt;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& folder) {
  struct statvfs sv {};
  if (::statvfs(folder.c_str(), &sv) != 0) return std::nullopt;
  // f_bavail counts blocks available to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<std::uint64_t>(sv.f_bavail) * sv.f_frsize;
}

std::string ProgramPath() {
  char buf[PATH_MAX];
  // readlink adds no terminating null, so the returned length bounds the string.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramFolder() {
  const std::string p = ProgramPath();
  if (p.empty()) return "./";
  // Keeps everything up to and including the last '/': "/opt/kv/play" gives "/opt/kv/".
  return p.substr(0, p.rfind('/') + 1);
}

std::string XdgConfigHome() { return EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }
std::string XdgDataHome() { return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }

std::string DataFolder() {
  if (const char* d = std::getenv("KVCD_DATA_DIR"); d && *d) return WithSlash(d);
  std::string prog = ProgramFolder();
  // An installed copy (the installer puts "Sites.sav" beside the program) keeps its database there;
  // a build tree or a read-only system folder does not.
  bool installed = std::filesystem::exists(prog + "KVCDPlay.dbd") || std::filesystem::exists(prog + "Sites.sav");
  if (installed && ::access(prog.c_str(), W_OK) == 0) return prog;
  std::string data = XdgDataHome() + "/kv-cdplayer/";
  std::error_code ec;
  // Errors are swallowed through ec, so the path is returned even when it could not be created.
  std::filesystem::create_directories(data, ec);
  return data;
}

}  // namespace kv::platform
