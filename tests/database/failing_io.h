#pragma once
// Fault injection for the database suites: a byte source that fails after N windows, a byte sink
// that fails after N writes, and a FileIo whose writes fail after N calls or once N more bytes
// have been added to files (a full disk: the write that crosses the limit is cut short, as on a
// real device; bytes written over existing ones take no room), whose fsyncs fail after N calls and
// whose reads fail after N calls. Counters are atomic: the FileIo is used by a
// worker thread while the test reads them.

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "common/byte_sink.h"
#include "player/database/byte_source.h"
#include "player/database/file_io.h"

namespace kv::db::testing {

// Serves `bytes` in windows of `window` bytes; asking for the window after `windows` fails.
class FailingSource : public ByteSource {
 public:
  FailingSource(std::string_view bytes, std::size_t window, int windows)
      : bytes_(bytes), window_(window ? window : 1), left_(windows) {
    SetWindow(reinterpret_cast<const std::uint8_t*>(bytes_.data()), 0, 0);  // the first window is asked for too
  }
  bool Failed() const { return failed_; }

 protected:
  bool NextWindow() override {
    if (next_ >= bytes_.size()) return false;
    if (left_ <= 0) {
      failed_ = true;
      return false;
    }
    Serve(next_);
    return true;
  }
  std::uint64_t RemainingAfterWindow() const override { return bytes_.size() - next_; }

 private:
  void Serve(std::size_t at) {
    --left_;
    const std::size_t n = std::min(window_, bytes_.size() - at);
    SetWindow(reinterpret_cast<const std::uint8_t*>(bytes_.data()) + at, n, at);
    next_ = at + n;
  }
  std::string_view bytes_;
  std::size_t window_;
  int left_;
  std::size_t next_ = 0;
  bool failed_ = false;
};

// Passes `writes` Write calls to `below`; every later one fails with `error`.
class FailingSink : public common::ByteSink {
 public:
  FailingSink(common::ByteSink& below, int writes, int error = ENOSPC) : below_(below), left_(writes), code_(error) {}
  bool Write(const void* data, std::size_t size) override {
    if (left_-- <= 0) {
      error_ = code_;
      return false;
    }
    return below_.Write(data, size);
  }
  bool Flush() override { return error_ == 0 && below_.Flush(); }
  int Error() const override { return error_; }

 private:
  common::ByteSink& below_;
  int left_;
  int code_;
  int error_ = 0;
};

class FailingIo : public FileIo {
 public:
  static constexpr long long kNever = -1;
  // Limits, counted from the last Reset.
  long long writesBefore = kNever;  // Write calls of the sinks WriterAt makes
  long long bytesBefore = kNever;   // bytes that fit on the disk
  long long syncsBefore = kNever;
  long long readsBefore = kNever;
  // What the failing calls report (a full disk fills with ENOSPC whatever this says).
  int writeError = ENOSPC, syncError = EIO, readError = EIO;
  // Every write to a file whose name holds this text fails with writeError (empty: none).
  std::string failWritesToNamesWith;
  // Called before each read (a point inside a worker's loop; runs on the worker's thread).
  std::function<void()> onRead;

  void Reset() {
    writes = bytes = syncs = reads = 0;
    writesBefore = bytesBefore = syncsBefore = readsBefore = kNever;
    writeError = ENOSPC;
    failWritesToNamesWith.clear();
    syncError = readError = EIO;
    onRead = nullptr;
  }
  std::atomic<long long> writes{0}, bytes{0}, syncs{0}, reads{0};

  long ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset) override {
    if (onRead) onRead();
    if (Exhausted(reads, readsBefore)) {
      errno = readError;
      return -1;
    }
    return FileIo::ReadAt(fd, out, size, offset);
  }
  std::unique_ptr<common::ByteSink> WriterAt(int fd, std::uint64_t offset) override {
    return std::make_unique<Writer>(*this, fd, offset);
  }
  // Through memory, so the copy meets the limits on reads and writes.
  CopyResult CopyRange(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                       std::uint64_t length) override {
    return CopyThroughMemory(from, fromOffset, to, toOffset, length);
  }
  bool Sync(int fd) override {
    if (Exhausted(syncs, syncsBefore)) {
      errno = syncError;
      return false;
    }
    return FileIo::Sync(fd);
  }

 private:
  // Counts the call; true when it is beyond the limit.
  static bool Exhausted(std::atomic<long long>& count, long long limit) {
    const long long n = count.fetch_add(1);
    return limit != kNever && n >= limit;
  }

  class Writer : public common::ByteSink {
   public:
    Writer(FailingIo& io, int fd, std::uint64_t offset) : io_(io), fd_(fd), offset_(offset), real_(fd, offset) {}
    bool Write(const void* data, std::size_t size) override {
      if (error_ != 0) return false;
      if (Exhausted(io_.writes, io_.writesBefore) || Refused()) return Fail(io_.writeError);
      // Only what lies beyond the end of the file takes room.
      struct stat st {};
      const std::uint64_t end = ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
      const std::uint64_t inside = offset_ < end ? std::min<std::uint64_t>(size, end - offset_) : 0;
      const long long grows = static_cast<long long>(size - inside);
      long long room = grows;
      if (io_.bytesBefore != kNever) room = std::max(0LL, std::min(grows, io_.bytesBefore - io_.bytes.load()));
      const std::size_t fits = static_cast<std::size_t>(inside) + static_cast<std::size_t>(room);
      if (fits > 0 && !real_.Write(data, fits)) return Fail(real_.Error());
      offset_ += fits;
      io_.bytes.fetch_add(room);
      return fits == size || Fail(ENOSPC);
    }
    bool Flush() override { return error_ == 0; }
    int Error() const override { return error_; }

   private:
    bool Refused() const {
      if (io_.failWritesToNamesWith.empty()) return false;
      char name[4096];
      const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd_)).c_str(), name, sizeof name);
      return n > 0 && std::string_view(name, static_cast<std::size_t>(n)).find(io_.failWritesToNamesWith) !=
                          std::string_view::npos;
    }
    bool Fail(int error) {
      error_ = error;
      return false;
    }
    FailingIo& io_;
    int fd_;
    std::uint64_t offset_;
    common::DescriptorSink real_;
    int error_ = 0;
  };
};

}  // namespace kv::db::testing
