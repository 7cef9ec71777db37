/*
 * Takes a FileStamp from stat data, either from an open descriptor or a path, and decides whether
 * a stamp's modification time is old enough that a later write must change it.
 */
#include "player/database/file_stamp.h"

#include <ctime>
#include <sys/stat.h>

namespace kv::db {

namespace {
FileStamp FromStat(const struct stat& st) {
  return FileStamp{true,
                   static_cast<std::uint64_t>(st.st_dev),
                   static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size),
                   st.st_mtim.tv_sec,
                   st.st_mtim.tv_nsec,
                   st.st_ctim.tv_sec,
                   st.st_ctim.tv_nsec};
}
}  // namespace

bool StampOf(int fd, FileStamp& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  out = FromStat(st);
  return true;
}

FileStamp StampOf(const std::filesystem::path& path) {
  struct stat st {};
  // A missing or unreadable path both give a stamp with exists false.
  if (::stat(path.c_str(), &st) != 0) return FileStamp{};
  return FromStat(st);
}

bool StampIsSettled(const FileStamp& stamp) {
  constexpr std::int64_t kSettledSeconds = 3;
  struct timespec now {};
  if (!stamp.exists || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const std::int64_t before = static_cast<std::int64_t>(now.tv_sec) - kSettledSeconds;
  // The test is strict and ignores nanoseconds: at now = 100 s, the stamp is settled only when
  // modifiedSec is 96 or less.
  return stamp.modifiedSec < before;
}

}  // namespace kv::db
