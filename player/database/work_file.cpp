#include "player/database/work_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::db {

WorkFile::~WorkFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool WorkFile::Take(const std::filesystem::path& path) {
  // Not O_TRUNC: the file may be another holder's until we have the lock.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    busy_ = errno == EWOULDBLOCK;
    return false;
  }
  // The file we locked must still be the one under the name: another rewrite may have renamed
  // it over the database between our open and our lock.
  struct stat mine {}, named {};
  if (::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
      mine.st_dev != named.st_dev) {
    busy_ = true;
    return false;
  }
  if (::ftruncate(fd_, 0) == 0) return true;
  // Ours (locked), but unusable: leave nothing behind.
  const int error = errno;
  ::unlink(path.c_str());
  ::close(fd_);
  fd_ = -1;
  errno = error;
  return false;
}

bool WorkFile::Release() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

}  // namespace kv::db
