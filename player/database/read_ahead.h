#pragma once
// ReadAhead: the next read of a file done on a thread of its own, so the bytes are there by the
// time the caller has looked at the ones it holds. One read is under way at most; the thread is
// made at the first read and ends with the object.
//
// Threads: one ReadAhead belongs to one thread; the reads go through `io` on the helper thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "player/database/file_io.h"

namespace kv::db {

class ReadAhead {
 public:
  explicit ReadAhead(FileIo& io) : io_(io) {}
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Starts reading `size` bytes at `at` of `fd` into `into`, which stays untouched by the caller
  // until Wait. A read still under way is waited for first.
  void Start(int fd, char* into, std::size_t size, std::uint64_t at);
  bool Pending() const { return pending_; }
  // What the read under way was asked for.
  std::uint64_t At() const { return at_; }
  char* Into() const { return into_; }
  // Waits for the read: the count read (short only at the end of the file), or -1 when a read
  // failed. Not pending afterwards.
  long Wait();

 private:
  void Run();

  FileIo& io_;
  int fd_ = -1;
  char* into_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t at_ = 0;
  long got_ = 0;
  bool pending_ = false;  // the caller's view: Start called, Wait not yet
  std::mutex mutex_;
  std::condition_variable changed_;
  bool job_ = false, quit_ = false;  // under mutex_
  std::thread thread_;
};

}  // namespace kv::db
