/*
 * Writes a file under a temporary name in its target's folder and puts it in place by flush,
 * fsync, close, rename and a folder sync. Any failure, or destruction before Commit, unlinks the
 * temporary. The temporary gets the mode of the file it replaces or that of a new file, using a
 * umask read from /proc where possible. WriteWholeFile is a one-shot use of this sequence.
 */
#include "player/database/partial_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace kv::db {

namespace {

// The process's file mode creation mask. Read from /proc, since umask() can only be read by
// setting it, which would race with other threads creating files.
mode_t CurrentUmask() {
  // The "e" flag opens the file close-on-exec; a kernel that reports no Umask line ends the loop
  // without a match.
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // Fallback: the mask is read by setting it and restoring it at once; a file another thread
  // creates in between gets 022.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

void GiveModeForReplacing(int fd, const std::filesystem::path& target, bool keepExisting) {
  struct stat old {};
  // Only the permission, setuid, setgid and sticky bits are copied; with no readable target or
  // keepExisting false, the new-file mode is used, e.g. umask 022 gives 0644.
  const bool keep = keepExisting && ::stat(target.c_str(), &old) == 0;
  ::fchmod(fd, keep ? (old.st_mode & 07777) : (0666 & ~CurrentUmask()));
}

PartialFile::PartialFile(std::filesystem::path target, FileIo& io, Mode mode, std::filesystem::path fixedTemp)
    : target_(std::move(target)), io_(io) {
  std::filesystem::path folder = target_.parent_path();
  // A bare file name has an empty parent; "." keeps the temporary beside the target, so the rename
  // stays in one folder.
  if (folder.empty()) folder = ".";
  // E.g. target /data/x.dbd gives /data/.x.dbd.tmpXXXXXX, whose six X's mkostemp replaces.
  std::string pattern = (folder / ("." + target_.filename().string() + ".tmpXXXXXX")).string();
  if (fixedTemp.empty()) {
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  } else {
    pattern = fixedTemp.string();
    // O_TRUNC empties whatever an earlier writer left under this name.
    fd_ = ::open(pattern.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  // On failure temp_ stays empty and buffer_ null: Ok() is false, Discard does nothing, Commit
  // returns false, and Sink() must not be called.
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  temp_ = pattern;
  // mkostemp makes the file private; the new file gets the mode of any new file, or keeps the
  // mode of the one it replaces.
  GiveModeForReplacing(fd_, target_, mode == Mode::KeepExisting);
  writer_ = io_.WriterAt(fd_, 0);
  buffer_ = std::make_unique<common::BufferedSink>(*writer_);
}

PartialFile::~PartialFile() { Discard(); }

int PartialFile::Error() const {
  if (error_ != 0) return error_;
  return buffer_ ? buffer_->Error() : 0;
}

void PartialFile::Discard() {
  // After a successful Commit fd_ is already -1, so the destructor leaves the renamed file alone.
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
}

bool PartialFile::Commit() {
  if (fd_ < 0) return false;
  if (!buffer_->Flush()) {
    Discard();
    return false;
  }
  if (!io_.Sync(fd_)) {
    error_ = errno;
    Discard();
    return false;
  }
  // fd_ is cleared before close so Discard cannot close it twice; on a close or rename failure the
  // temporary is unlinked here instead.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    ::unlink(temp_.c_str());
    return false;
  }
  // The folder sync makes the rename durable; its outcome does not change the result.
  platform::SyncFolder(target_.parent_path());
  return true;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, FileIo& io, int* error) {
  PartialFile file(path, io, PartialFile::Mode::KeepExisting);
  // Short-circuit: nothing is written when creation failed, and a failed write skips Commit,
  // leaving the destructor to remove the temporary.
  const bool ok = file.Ok() && file.Sink().Write(bytes.data(), bytes.size()) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}

}  // namespace kv::db
