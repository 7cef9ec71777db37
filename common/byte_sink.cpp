/*
 * Implements the byte sinks. VectorSink and StdioSink copy bytes out. WriteAllAt and
 * DescriptorSink write at explicit file offsets with pwrite and pwritev, retrying interrupted and
 * partial writes. BufferedSink gathers small writes into one string and hands them to the sink
 * below when it would overflow, when a write is too large or on Flush. DescriptorSink and
 * BufferedSink keep the first errno and then refuse every later write.
 */
#include "common/byte_sink.h"

#include <cerrno>
#include <climits>
#include <sys/uio.h>
#include <unistd.h>

namespace kv::common {

bool VectorSink::Write(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return true;
}

bool StdioSink::Write(const void* data, std::size_t size) {
  return file_ && std::fwrite(data, 1, size, file_) == size;
}

bool StdioSink::Flush() { return file_ && std::fflush(file_) == 0; }

// Loops until every byte is written, moving the pointer, the count and the file offset by what
// each pwrite took. The caller's offset itself is not changed.
bool WriteAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;  // a write that makes no progress: the device takes no more
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool DescriptorSink::Write(const void* data, std::size_t size) {
  if (error_ != 0) return false;
  if (!WriteAllAt(fd_, data, size, offset_)) {
    // The first failure is kept; later writes fail at once. When errno is 0, EIO is stored so
    // Error() never reports success after a failure.
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
  offset_ += size;
  return true;
}

// Each call gathers the remaining parts, starting `skip` bytes into the first, then moves past
// what pwritev wrote. For example, with parts of 5 and 10 bytes and 7 written, the first part is
// finished and skip becomes 2 into the second.
bool DescriptorSink::WriteParts(const std::string_view* parts, std::size_t count) {
  if (error_ != 0) return false;
  // pwritev takes up to IOV_MAX parts a call and may write fewer bytes than asked.
  std::vector<iovec> io;
  std::size_t next = 0;
  std::size_t skip = 0;  // bytes of parts[next] already written
  while (next < count) {
    io.clear();
    // At most IOV_MAX entries per call; the next pass of the loop picks up the rest.
    for (std::size_t i = next; i < count && io.size() < IOV_MAX; ++i) {
      const std::size_t from = i == next ? skip : 0;
      io.push_back(iovec{const_cast<char*>(parts[i].data() + from), parts[i].size() - from});
    }
    const ssize_t n = ::pwritev(fd_, io.data(), static_cast<int>(io.size()), static_cast<off_t>(offset_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero bytes written with bytes still to go counts as a full device.
      error_ = n == 0 ? ENOSPC : errno;
      return false;
    }
    offset_ += static_cast<std::uint64_t>(n);
    std::size_t done = static_cast<std::size_t>(n);
    // Whole parts covered by `done` are passed over. What is left of `done` falls inside
    // parts[next] and is added to skip.
    while (next < count && done >= parts[next].size() - skip) {
      done -= parts[next].size() - skip;
      skip = 0;
      ++next;
    }
    skip += done;
  }
  return true;
}

// A capacity of 0 is raised to 1.
BufferedSink::BufferedSink(ByteSink& below, std::size_t capacity) : below_(below), capacity_(capacity ? capacity : 1) {
  buffer_.reserve(capacity_);
}

bool BufferedSink::Write(const void* data, std::size_t size) {
  if (!ok_) return false;
  // The buffered bytes go down first whenever this write would overflow the buffer, which keeps
  // the bytes in order.
  if (buffer_.size() + size > capacity_ && !Drain()) return false;
  // For example, with the 1 MiB default, a 2 MiB write first drains what is buffered, then goes
  // down whole instead of being copied.
  if (size >= capacity_) {
    // Too large to gather: straight down.
    if (!below_.Write(data, size)) {
      ok_ = false;
      error_ = below_.Error();
      return false;
    }
  } else {
    buffer_.append(static_cast<const char*>(data), size);
  }
  // Counts accepted bytes, whether buffered or passed down.
  written_ += size;
  return true;
}

bool BufferedSink::Drain() {
  if (!ok_) return false;
  if (!buffer_.empty() && !below_.Write(buffer_.data(), buffer_.size())) {
    ok_ = false;
    error_ = below_.Error();
  }
  // The buffer is emptied even after a failure; the sink stays failed through ok_.
  buffer_.clear();
  return ok_;
}

bool BufferedSink::Flush() {
  if (!Drain()) return false;
  // The sink below is flushed only after every buffered byte has reached it.
  if (!below_.Flush()) {
    ok_ = false;
    error_ = below_.Error();
  }
  return ok_;
}

}  // namespace kv::common
