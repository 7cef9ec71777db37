#include "player/database/damaged_tail.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "player/database/database_file.h"
#include "platform/files.h"

namespace kv::db {

namespace {
bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}
}  // namespace

std::optional<std::filesystem::path> KeepDamagedTail(const std::filesystem::path& folder, int fd,
                                                      std::uint64_t from, std::uint64_t end) {
  const std::string base = std::string(kDatabaseFileName) + ".damaged";
  std::filesystem::path side = folder / base;
  int out = -1;
  for (int n = 1; n < 1000 && out < 0; ++n) {
    side = folder / (n == 1 ? base : base + "-" + std::to_string(n));
    out = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0 && errno != EEXIST) return std::nullopt;
  }
  if (out < 0) return std::nullopt;
  std::string chunk(1 << 16, '\0');
  bool ok = true;
  for (std::uint64_t at = from; ok && at < end;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - at));
    ssize_t got = ::pread(fd, chunk.data(), want, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    ok = got > 0 && WriteAll(out, chunk.data(), static_cast<std::size_t>(got));
    if (ok) at += static_cast<std::uint64_t>(got);
  }
  ok = ok && ::fsync(out) == 0;
  ::close(out);
  if (!ok) {
    ::unlink(side.c_str());
    return std::nullopt;
  }
  platform::SyncFolder(folder);
  return side;
}

std::string DamagedTailNotice(std::uint64_t bytes, const std::filesystem::path& sideFile) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "The end of the disc database was damaged (a save was probably interrupted). The %llu damaged "
                "bytes were moved to \"%s\"; every disc saved before them is kept.",
                static_cast<unsigned long long>(bytes), sideFile.filename().c_str());
  return text;
}

}  // namespace kv::db
