#include "player/database/file_io.h"

#include <cerrno>
#include <cstring>
#include <string>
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
