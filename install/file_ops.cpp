/*
 * Implements the installer's file-system helpers on POSIX calls: free-space and mount-point
 * queries that fall back to the nearest existing parent of a path not made yet, folder creation
 * one component at a time with a record of each folder made, deletion of a file together with its
 * emptied parents, and renames inside one open folder that never overwrite a name. The functions
 * share no state and touch only the paths and descriptors they are given. RenameWithoutReplacing
 * tries the kernel's no-replace rename first, then RenameByLink, then a name check before a plain
 * rename.
 */
#include "install/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kv::install {
namespace {

// `path` itself when it exists, else its nearest existing parent.
std::filesystem::path NearestExisting(const std::string& path) {
  std::error_code ec;
  // An empty path means the working folder; when absolute() fails there is no place to query, so
  // the result is empty.
  std::filesystem::path p = std::filesystem::absolute(path.empty() ? "." : path, ec);
  if (ec) return {};
  while (!std::filesystem::exists(p, ec)) {
    // The root has no relative part: if even it does not exist, the climb ends empty. Example:
    // "/opt/new/app" with only "/opt" existing yields "/opt".
    if (!p.has_relative_path()) return {};
    p = p.parent_path();
  }
  return p;
}

}  // namespace

std::int64_t FreeKilobytes(const std::string& path) {
  const std::filesystem::path p = NearestExisting(path);
  struct statvfs st {};
  if (p.empty() || ::statvfs(p.c_str(), &st) != 0) return -1;
  // f_bavail counts blocks free to unprivileged users; the product is taken in 128 bits so it
  // cannot overflow, then shifted by 10 to divide by 1024. Example: 1000 blocks of 4096 bytes give
  // 4,096,000 bytes, which is 4000 KiB.
  return static_cast<std::int64_t>((static_cast<unsigned __int128>(st.f_bavail) * st.f_frsize) >> 10);
}

std::string MountPointOf(const std::string& path) {
  std::filesystem::path p = NearestExisting(path);
  struct stat st {};
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return {};
  // Walk up while the parent is on the same device.
  while (p.has_relative_path()) {
    struct stat up {};
    // The climb stops below the first parent on another device, so `p` ends as the topmost folder
    // of the same file system, or "/".
    if (::stat(p.parent_path().c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
    p = p.parent_path();
  }
  return p.string();
}

bool CreateFolderPath(const std::string& path, std::vector<std::string>* created) {
  std::string p = path;
  // Only one trailing '/' is dropped; "/" is kept as it is so that the next check rejects it.
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty() || p == "/") return false;
  // From the first component below the root on: "/a/b" checks "/a" then "/a/b".
  std::size_t next = (p.front() == '/') ? 1 : 0;
  while (true) {
    std::size_t slash = p.find('/', next);
    // With no further '/', substr(0, npos) takes the whole path, which makes this the last round.
    const std::string prefix = p.substr(0, slash);
    struct stat st {};
    if (::stat(prefix.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (errno == ENOENT) {
      if (::mkdir(prefix.c_str(), 0777) != 0) return false;
      if (created) created->push_back(prefix);
    } else {
      return false;
    }
    if (slash == std::string::npos) return true;
    next = slash + 1;
  }
}

bool CreateParentFolders(const std::string& filePath, std::vector<std::string>* created) {
  const std::size_t slash = filePath.rfind('/');
  // A slash at index 0 means the parent is the root, which CreateFolderPath would reject anyway.
  if (slash == std::string::npos || slash == 0) return false;
  return CreateFolderPath(filePath.substr(0, slash), created);
}

void DeleteFileAndEmptyParents(const std::string& filePath,
                               const std::function<bool(const std::string&)>& mayRemove) {
  struct stat st {};
  // lstat is used so that a symbolic link is not followed by chmod, which would change its
  // target's mode.
  if (::lstat(filePath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) ::chmod(filePath.c_str(), st.st_mode | S_IWUSR);
  ::unlink(filePath.c_str());
  // With no '/' the folder part is empty and no parent is touched. rmdir fails on a folder that
  // still holds entries, which ends the walk there.
  std::string folder = filePath.substr(0, filePath.rfind('/') == std::string::npos ? 0 : filePath.rfind('/'));
  while (folder.size() > 1) {
    if (!mayRemove(folder) || ::rmdir(folder.c_str()) != 0) return;
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return;
    folder.resize(slash);
  }
}

int RenameByLink(int folder, const char* from, const char* to) {
  // linkat fails with EEXIST when `to` is taken, so an existing entry is never replaced.
  if (::linkat(folder, from, folder, to, 0) != 0) return -1;
  // Both names now lead to the file; dropping the old one finishes the move.
  if (::unlinkat(folder, from, 0) != 0) {
    // errno is kept across the removal of the new name, which returns the file to its old name
    // alone.
    const int error = errno;
    ::unlinkat(folder, to, 0);
    errno = error;
    return -1;
  }
  return 0;
}

int RenameWithoutReplacing(int folder, const char* from, const char* to) {
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
  // Only these errors mean the flag is not supported; any other failure, EEXIST included, is
  // final.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  if (RenameByLink(folder, from, to) == 0) return 0;
  // EEXIST and ENOENT are real answers; other failures mean links are refused here, so the name is
  // checked before a plain rename.
  if (errno == EEXIST || errno == ENOENT) return -1;
  struct stat st {};
  if (::fstatat(folder, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(folder, from, folder, to);
}

}  // namespace kv::install
