/*
 * Buffered writing to a file descriptor, and a temporary file created beside its target that
 * Commit flushes, fsyncs and renames over the target. Unless Commit succeeds, the destructor
 * closes and removes the temporary file. Writes collect in a 1 MiB buffer and reach the file only
 * when it would overflow or on Commit.
 */
#include "player/database/export_file_sink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace kv::db {

BufferedFileSink::BufferedFileSink(int fd) : fd_(fd) { buffer_.reserve(kSize); }

bool BufferedFileSink::Write(const void* data, std::size_t n) {
  if (!ok_) return false;
  // A single write larger than the buffer is still appended whole after the flush.
  if (buffer_.size() + n > kSize && !Flush()) return false;
  buffer_.append(static_cast<const char*>(data), n);
  written_ += n;
  return true;
}

bool BufferedFileSink::Flush() {
  std::size_t done = 0;
  while (ok_ && done < buffer_.size()) {
    const ssize_t w = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (w < 0 && errno == EINTR) continue;
    // A zero-length write also fails the sink; the buffer is dropped either way, and ok_ stays
    // false.
    if (w <= 0) ok_ = false;
    else done += static_cast<std::size_t>(w);
  }
  buffer_.clear();
  return ok_;
}

namespace {

// The process's file mode creation mask. Read from /proc, since umask() can only be read by
// setting it, which would race with other threads creating files.
mode_t CurrentUmask() {
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // Fallback when /proc can't be read: umask can only be read by setting it, so it is set and
  // restored.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

PartialFile::PartialFile(std::filesystem::path target) : target_(std::move(target)) {
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  // The same folder keeps the later rename within one file system.
  std::string pattern = (folder / ("." + target_.filename().string() + ".tmpXXXXXX")).string();
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return;
  temp_ = pattern;
  // mkostemp makes the file private; an exported file gets the mode of any new file.
  ::fchmod(fd_, 0666 & ~CurrentUmask());
  sink_ = std::make_unique<BufferedFileSink>(fd_);
}

PartialFile::~PartialFile() { Discard(); }

void PartialFile::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
}

bool PartialFile::Commit() {
  if (fd_ < 0) return false;
  if (!sink_->Flush() || ::fsync(fd_) != 0) {
    Discard();
    return false;
  }
  const int fd = fd_;
  // fd_ is cleared before closing so the destructor's Discard neither closes nor unlinks again;
  // this path removes the file itself on failure.
  fd_ = -1;
  if (::close(fd) != 0 || !platform::ReplaceFileAtomically(temp_, target_)) {
    ::unlink(temp_.c_str());
    return false;
  }
  return true;
}

}  // namespace kv::db
