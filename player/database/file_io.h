#pragma once
// How the database layer reaches its files: every read of the database, its index and import
// sources, and every write of records, work files, the index and exported files goes through a
// FileIo, so tests can fill the disk or break a read after N calls. The system one holds no state
// and serves any thread; a test's own FileIo states its rules.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/byte_sink.h"

namespace kv::db {

class FileIo {
 public:
  virtual ~FileIo() = default;
  // Reads up to `size` bytes at `offset`: the count read (0 at the end), or -1 with errno set.
  virtual long ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset);
  // An unbuffered sink that writes to `fd` from `offset` on.
  virtual std::unique_ptr<common::ByteSink> WriterAt(int fd, std::uint64_t offset);
  // fsync; false with errno set.
  virtual bool Sync(int fd);
  // Asks the system to start writing `length` bytes at `offset` to the disk now rather than
  // later, so a closing fsync has less to wait for. Only a hint: no result.
  virtual void StartWriteback(int fd, std::uint64_t offset, std::uint64_t length);

  // How a copy from one file into another went.
  struct CopyResult {
    bool ok = true;
    bool readFailed = false;  // the source could not be read, or ended too soon (else the write failed)
    int error = 0;            // errno of the failure
  };
  // Copies `length` bytes at `fromOffset` of `from` to `toOffset` of `to`. The system copies them
  // itself where it can (the bytes do not pass through this process); when it can't, or fails, the
  // copy goes through memory by ReadAt and WriterAt, which tell a failed read from a failed write.
  virtual CopyResult CopyRange(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                               std::uint64_t length);

 protected:
  // The copy through memory alone.
  CopyResult CopyThroughMemory(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                               std::uint64_t length);
};

// The real files.
FileIo& SystemIo();

// "Writing KVCDPlay.tmp failed: No space left on device" ("failed" alone without an errno).
std::string IoFailureText(const char* what, const std::string& file, int error);

}  // namespace kv::db
