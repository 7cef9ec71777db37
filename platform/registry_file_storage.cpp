// Hives as REGEDIT4 files in the XDG folders, one lock file per hive for cross-process writers.

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/registry.h"

namespace kv::platform {
namespace {

// Hive files are small; anything beyond this is not one of ours and counts as damaged.
constexpr std::uint64_t kMaxHiveBytes = UINT64_C(64) << 20;

HiveStorage::Stamp StampOf(const struct stat& st) {
  HiveStorage::Stamp s;
  s.a = static_cast<std::uint64_t>(st.st_dev);
  s.b = static_cast<std::uint64_t>(st.st_ino);
  s.c = static_cast<std::uint64_t>(st.st_size);
  s.d = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  return s;
}

// "PATH: No space left on device".
std::string Problem(const std::string& path, int error) {
  return path + ": " + (error != 0 ? std::strerror(error) : "failed");
}

class FileLock : public HiveStorage::Lock {
 public:
  explicit FileLock(int fd) : fd_(fd) {}
  ~FileLock() override {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }

 private:
  int fd_;
};

class FileHiveStorage : public HiveStorage {
 public:
  FileHiveStorage(std::string configFolder, std::string dataFolder)
      : config_(std::move(configFolder)), data_(std::move(dataFolder)) {}

  std::unique_ptr<Lock> LockHive(Hive hive, std::string& problem) override {
    std::error_code ec;
    std::filesystem::create_directories(Folder(hive), ec);
    std::string lockPath = File(hive).string() + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      problem = Problem(lockPath, errno);
      return nullptr;
    }
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        problem = Problem(lockPath, errno);
        ::close(fd);
        return nullptr;
      }
    }
    return std::make_unique<FileLock>(fd);
  }

  Loaded Load(Hive hive) override {
    Loaded out;
    int fd = ::open(File(hive).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (error == ENOENT) return out;
      out.stamp = CurrentStamp(hive);
      // Neither a file we may not read nor a passing error (EMFILE, EIO...) is damage: leave it be.
      if (error == EACCES || error == EPERM) {
        out.status = LoadStatus::Denied;
        out.problem = Problem(File(hive).string(), error);
      } else {
        out.status = LoadStatus::Failed;
        out.problem = Problem(File(hive).string(), error);
      }
      return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      out.status = LoadStatus::Failed;
      out.problem = Problem(File(hive).string(), errno);
      ::close(fd);
      return out;
    }
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxHiveBytes) {
      out.status = LoadStatus::Unreadable;
      out.stamp = CurrentStamp(hive);
      ::close(fd);
      return out;
    }
    out.stamp = StampOf(st);
    out.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    int readError = 0;
    while (got < out.bytes.size()) {
      ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readError = errno;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (readError != 0) {
      out.status = LoadStatus::Failed;
      out.problem = Problem(File(hive).string(), readError);
      out.bytes.clear();
      return out;
    }
    // The file is replaced by rename, never rewritten in place, so a short read is a fault.
    out.status = got == out.bytes.size() ? LoadStatus::Ok : LoadStatus::Unreadable;
    return out;
  }

  Stamp CurrentStamp(Hive hive) override {
    struct stat st {};
    if (::stat(File(hive).c_str(), &st) != 0) return Stamp{};
    return StampOf(st);
  }

  std::optional<Stamp> Store(Hive hive, std::string_view bytes, std::string& problem) override {
    std::error_code ec;
    std::filesystem::create_directories(Folder(hive), ec);
    errno = 0;
    if (!WriteFileAtomically(File(hive), bytes)) {
      problem = Problem(File(hive).string(), errno);
      return std::nullopt;
    }
    return CurrentStamp(hive);
  }

  std::optional<std::string> SetAside(Hive hive) override {
    std::filesystem::path file = File(hive);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::string();
    char stamp[32];
    std::time_t now = std::time(nullptr);
    struct tm tm {};
    ::gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::string base = file.string() + ".damaged-" + stamp;
    std::string target = base;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
      if (n > 1000) return std::nullopt;
      target = base + "-" + std::to_string(n);
    }
    if (::rename(file.c_str(), target.c_str()) != 0) return std::nullopt;
    SyncFolder(file.parent_path());
    return target;
  }

 private:
  std::filesystem::path Folder(Hive hive) const {
    return std::filesystem::path(hive == Hive::CurrentUser ? config_ : data_) / "Corvane";
  }
  std::filesystem::path File(Hive hive) const { return Folder(hive) / (std::string(HiveName(hive)) + ".reg"); }

  std::string config_;
  std::string data_;
};

}  // namespace

std::unique_ptr<HiveStorage> MakeFileHiveStorage() {
  return MakeFileHiveStorage(XdgConfigHome(), XdgDataHome());
}

std::unique_ptr<HiveStorage> MakeFileHiveStorage(std::string configFolder, std::string dataFolder) {
  return std::make_unique<FileHiveStorage>(std::move(configFolder), std::move(dataFolder));
}

}  // namespace kv::platform
