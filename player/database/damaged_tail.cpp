/*
 * Saves a byte range of the open database to a new side file and builds the notice shown to the
 * user. A free name is found with exclusive create, the bytes are copied in 64 KiB chunks through
 * FileIo, and the file and then the folder are synced. Any failure after creation removes the
 * partial side file.
 */
#include "player/database/damaged_tail.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "player/database/database_file.h"
#include "platform/files.h"

namespace kv::db {

std::optional<std::filesystem::path> KeepDamagedTail(const std::filesystem::path& folder, int fd, std::uint64_t from,
                                                      std::uint64_t end, FileIo& io, int* error) {
  auto fail = [&](int e) -> std::optional<std::filesystem::path> {
    if (error) *error = e;
    return std::nullopt;
  };
  const std::string base = std::string(kDatabaseFileName) + ".damaged";
  std::filesystem::path side = folder / base;
  int out = -1;
  // O_EXCL never overwrites an earlier side file. Up to 999 names are tried, and any error other
  // than EEXIST stops at once.
  for (int n = 1; n < 1000 && out < 0; ++n) {
    side = folder / (n == 1 ? base : base + "-" + std::to_string(n));
    out = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0 && errno != EEXIST) return fail(errno);
  }
  if (out < 0) return fail(EEXIST);
  std::string chunk(1 << 16, '\0');
  auto writer = io.WriterAt(out, 0);
  int failure = 0;
  for (std::uint64_t at = from; failure == 0 && at < end;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - at));
    const long got = io.ReadAt(fd, chunk.data(), want, at);
    // A zero-byte read before end, when the file is shorter than expected, counts as EIO. A writer
    // error of 0 also becomes EIO, so a failed step never leaves failure at 0.
    if (got <= 0) failure = got < 0 ? errno : EIO;
    else if (!writer->Write(chunk.data(), static_cast<std::size_t>(got))) failure = writer->Error() ? writer->Error() : EIO;
    else at += static_cast<std::uint64_t>(got);
  }
  // The data is synced before close and the folder after, so both the contents and the new name
  // are durable before the path is returned.
  if (failure == 0 && !io.Sync(out)) failure = errno;
  ::close(out);
  if (failure != 0) {
    ::unlink(side.c_str());
    return fail(failure);
  }
  platform::SyncFolder(folder);
  return side;
}

std::string DamagedTailNotice(std::uint64_t bytes, const std::filesystem::path& sideFile) {
  // A very long file name is cut off by snprintf at 1023 characters.
  char text[1024];
  std::snprintf(text, sizeof text,
                "The end of the disc database was damaged (a save was probably interrupted). The %llu damaged "
                "bytes were moved to \"%s\"; every disc saved before them is kept.",
                static_cast<unsigned long long>(bytes), sideFile.filename().c_str());
  return text;
}

}  // namespace kv::db
