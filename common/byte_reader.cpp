/*
 * Gives the two ByteReader implementations. MemoryReader copies from a span, keeping its own read
 * position. FileDescriptorReader passes each Read on to read(2) on a descriptor it does not own.
 * Both return End when no byte comes, Ok with the count copied, and only the descriptor reader can
 * fail.
 */
#include "common/byte_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kv::common {

ByteReader::Status MemoryReader::Read(void* buffer, std::size_t capacity, std::size_t& got) {
  // For example, with 10 bytes held, position 8 and capacity 4, `got` is 2. At position 10 it is
  // 0, which is End.
  got = std::min(capacity, bytes_.size() - position_);
  if (got == 0) return Status::End;
  std::memcpy(buffer, bytes_.data() + position_, got);
  position_ += got;
  return Status::Ok;
}

ByteReader::Status FileDescriptorReader::Read(void* buffer, std::size_t capacity, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    // An interrupted read is retried instead of reported as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::Failed;
    if (n == 0) return Status::End;
    got = static_cast<std::size_t>(n);
    return Status::Ok;
  }
}

}  // namespace kv::common
