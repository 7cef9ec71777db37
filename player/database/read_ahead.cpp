/*
 * Hands one read at a time to a helper thread through job_ under mutex_. Start fills the request
 * fields and sets job_; Run reads until the buffer is full, the file ends or a read fails, then
 * clears job_. Wait blocks until job_ is clear. Start writes the request fields before setting
 * job_ under the lock, and Run reads them only after seeing job_.
 */
#include "player/database/read_ahead.h"

namespace kv::db {

ReadAhead::~ReadAhead() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadAhead::Start(int fd, char* into, std::size_t size, std::uint64_t at) {
  if (pending_) Wait();
  fd_ = fd;
  into_ = into;
  size_ = size;
  at_ = at;
  got_ = 0;
  pending_ = true;
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = true;
  }
  changed_.notify_all();
}

long ReadAhead::Wait() {
  if (!pending_) return got_;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !job_; });
  pending_ = false;
  return got_;
}

void ReadAhead::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || job_; });
    if (quit_) return;
    lock.unlock();
    std::size_t done = 0;
    long result = 0;
    // Short reads are continued; a failure drops the partial count and reports -1.
    while (done < size_) {
      const long n = io_.ReadAt(fd_, into_ + done, size_ - done, at_ + done);
      if (n < 0) {
        result = -1;
        break;
      }
      if (n == 0) break;  // the end of the file
      done += static_cast<std::size_t>(n);
    }
    lock.lock();
    got_ = result < 0 ? -1 : static_cast<long>(done);
    job_ = false;
    changed_.notify_all();
  }
}

}  // namespace kv::db
