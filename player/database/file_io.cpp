#include "player/database/file_io.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace kv::db {

long FileIo::ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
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

FileIo& SystemIo() {
  static FileIo io;
  return io;
}

std::string IoFailureText(const char* what, const std::string& file, int error) {
  std::string text = std::string(what) + " " + file + " failed";
  if (error != 0) text += std::string(": ") + std::strerror(error);
  return text;
}

}  // namespace kv::db
