/*
 * The real file access behind FileIo. Reads use positioned reads retried after signal
 * interruptions, writes go through an unbuffered descriptor sink, and syncs and writeback hints
 * are thin system calls. CopyRange first lets the kernel copy in chunks and hands whatever is left
 * to a copy through memory, which tells a failed read from a failed write. SystemIo shares one
 * stateless instance, and IoFailureText turns an errno into a message.
 */
#include "player/database/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace kv::db {

long FileIo::ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
    // Only EINTR is retried; a short read is returned as it is, so callers that need every byte
    // must loop themselves.
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

std::unique_ptr<common::ByteSink> FileIo::WriterAt(int fd, std::uint64_t offset) {
  return std::make_unique<common::DescriptorSink>(fd, offset);
}

bool FileIo::Sync(int fd) { return ::fsync(fd) == 0; }

void FileIo::StartWriteback(int fd, std::uint64_t offset, std::uint64_t length) {
  ::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
}

FileIo::CopyResult FileIo::CopyRange(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                                     std::uint64_t length) {
  while (length > 0) {
    // The offsets are local copies passed by pointer, so the kernel advances them and not the
    // descriptors' own file positions.
    loff_t in = static_cast<loff_t>(fromOffset), out = static_cast<loff_t>(toOffset);
    // Each call asks for at most 1 GiB (1 << 30), so the count always fits the system call's size
    // and signed result types.
    const ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(std::min<std::uint64_t>(length, 1u << 30)), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // not here, failed or the source ended: the copy through memory tells which
    fromOffset += static_cast<std::uint64_t>(n);
    toOffset += static_cast<std::uint64_t>(n);
    length -= static_cast<std::uint64_t>(n);
  }
  // The memory copy resumes at the offsets already reached. For example, if 10 MiB are asked for
  // and the kernel copies 4 MiB and then returns 0, the last 6 MiB go through memory starting 4
  // MiB further on.
  return length == 0 ? CopyResult{} : CopyThroughMemory(from, fromOffset, to, toOffset, length);
}

FileIo::CopyResult FileIo::CopyThroughMemory(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                                             std::uint64_t length) {
  constexpr std::size_t kStep = std::size_t(1) << 20;
  // The buffer is never larger than the copy: a 300-byte copy allocates 300 bytes, anything from 1
  // MiB up allocates 1 MiB.
  std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(std::min<std::uint64_t>(length, kStep))]);
  auto writer = WriterAt(to, toOffset);
  while (length > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, kStep));
    const long n = ReadAt(from, buffer.get(), want, fromOffset);
    // A read of 0 means the source ended before `length` bytes; errno is not set then, so EIO
    // stands in as the error.
    if (n <= 0) return CopyResult{false, true, n < 0 ? errno : EIO};
    if (!writer->Write(buffer.get(), static_cast<std::size_t>(n)))
      return CopyResult{false, false, writer->Error() != 0 ? writer->Error() : EIO};
    // toOffset is not advanced here because the writer keeps its own position from `toOffset` on.
    fromOffset += static_cast<std::uint64_t>(n);
    length -= static_cast<std::uint64_t>(n);
  }
  return CopyResult{};
}

FileIo& SystemIo() {
  // A function-local static is built once, and its initialisation is thread-safe by the language
  // rules.
  static FileIo io;
  return io;
}

std::string IoFailureText(const char* what, const std::string& file, int error) {
  std::string text = std::string(what) + " " + file + " failed";
  if (error != 0) text += std::string(": ") + std::strerror(error);
  return text;
}

}  // namespace kv::db
