#include "install/file_extraction.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

#include "install/file_ops.h"
#include "platform/datetime.h"

namespace kv::install {
namespace {

bool EndsWithIgnoringCase(const std::string& s, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && ::strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// The cabinet's local date and time, or nullopt when they name no real moment.
std::optional<std::time_t> FileTime(std::uint16_t date, std::uint16_t time) {
  const platform::CivilTime c = platform::UnpackDosDateTime({date, time});
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.hour > 23 || c.minute > 59 || c.second > 59) return std::nullopt;
  const std::time_t t = platform::TimeFromDosDateTime({date, time});
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return t;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(-1); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

enum class FolderOutcome { Open, Outside, Failed };

// Opens the folder `relative` names below `target` (making what is missing) one component at a
// time, never through a symbolic link: a link on the way could carry the file anywhere. Only the
// target itself may be a link, as the user chose it.
FolderOutcome OpenFolderBelow(const std::string& target, const std::string& relative, UniqueFd& folder,
                              std::vector<std::string>& created) {
  folder.Reset(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return FolderOutcome::Failed;
  std::string walked = target;
  while (walked.size() > 1 && walked.back() == '/') walked.pop_back();
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    const std::string name = relative.substr(start, slash - start);
    start = slash + 1;
    if (name.empty()) continue;
    walked += "/" + name;
    int fd = ::openat(folder.get(), name.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
      if (::mkdirat(folder.get(), name.c_str(), 0777) == 0) {
        created.push_back(walked);
      } else if (errno != EEXIST) {
        return FolderOutcome::Failed;
      }
      fd = ::openat(folder.get(), name.c_str(), kFlags);
    }
    if (fd < 0) {
      struct stat st {};
      const bool link = ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      return link ? FolderOutcome::Outside : FolderOutcome::Failed;
    }
    folder.Reset(fd);
  }
  return FolderOutcome::Open;
}

// The help system's index of an older copy would not match the new help file. Only a real file
// gets its write bit back; a link is removed, never followed.
void RemoveStaleHelpIndex(int folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) return;
  if (S_ISREG(st.st_mode)) ::fchmodat(folder, name.c_str(), 0666 & ~CurrentUmask(), AT_SYMLINK_NOFOLLOW);
  ::unlinkat(folder, name.c_str(), 0);
}

// Renames the entry `leaf` of `folder` to a free name ".LEAF.kvcd-old[-N]" beside it; that name, or
// nullopt when it could not be moved.
std::optional<std::string> MoveAside(int folder, const std::string& leaf) {
  for (int n = 1; n <= 100; ++n) {
    const std::string aside = "." + leaf + ".kvcd-old" + (n > 1 ? "-" + std::to_string(n) : std::string());
    if (RenameWithoutReplacing(folder, leaf.c_str(), aside.c_str()) == 0) return aside;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

FileDescriptorSink::~FileDescriptorSink() { Close(); }

bool FileDescriptorSink::Write(const void* data, std::size_t size) {
  if (observer_) observer_->BeforeWrite();
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FileDescriptorSink::Close() {
  if (fd_ < 0) return true;
  const bool ok = ::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

TargetFileSink::~TargetFileSink() {
  if (folderFd_ >= 0) ::close(folderFd_);
}

void TargetFileSink::Remove() {
  Close();
  if (folderFd_ >= 0) ::unlinkat(folderFd_, leaf_.c_str(), 0);
}

FileExtractionHandler::FileExtractionHandler(std::string targetFolder, ExtractionObserver& observer,
                                             std::set<std::string> executables)
    : target_(std::move(targetFolder)), observer_(observer), executables_(std::move(executables)) {
  if (!target_.empty() && target_.back() != '/') target_.push_back('/');
}

CopyFileAnswer FileExtractionHandler::OnCopyFile(const CabinetFile& file) {
  if (observer_.AbortRequested()) return CopyFileAnswer::Skip();
  const auto relative = SafeRelativePath(file.name, file.attribs);
  if (!relative) return CopyFileAnswer::Fail();  // the reader refuses these before asking
  const std::string path = target_ + *relative;
  const std::size_t cut = relative->rfind('/');
  const std::string folderPart = cut == std::string::npos ? std::string() : relative->substr(0, cut);
  const std::string leaf = cut == std::string::npos ? *relative : relative->substr(cut + 1);
  const std::size_t slash = path.rfind('/');
  while (true) {
    std::vector<std::string> created;
    UniqueFd folder;
    const FolderOutcome where = OpenFolderBelow(target_, folderPart, folder, created);
    for (const std::string& made : created) observer_.FolderCreated(made);
    // A name that resolves outside the target ends the copy at once (error 8), whatever the answer would be.
    if (where == FolderOutcome::Outside) return CopyFileAnswer::Fail();
    int fd = -1;
    if (where == FolderOutcome::Open) {
      if (EndsWithIgnoringCase(leaf, ".hlp")) RemoveStaleHelpIndex(folder.get(), leaf.substr(0, leaf.size() - 3) + "gid");
      struct stat st {};
      // A read-only file is not replaced (as root could otherwise do): the user decides.
      const bool readOnly = ::fstatat(folder.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                            S_ISREG(st.st_mode) && !(st.st_mode & 0222);
      std::string keptAs;
      if (!readOnly && MakeRoom(folder.get(), leaf, path, keptAs)) {
        fd = ::openat(folder.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        // The earlier file goes back at once when the new one can't be made, so that no answer to
        // the question that follows (Ignore included) leaves the name empty.
        if (fd < 0 && !keptAs.empty()) RenameWithoutReplacing(folder.get(), keptAs.c_str(), leaf.c_str());
      }
    }
    observer_.FileStarting(path.substr(0, slash), path.substr(slash + 1));
    if (fd >= 0) {
      observer_.FileCreated(path);
      const int folderFd = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
      return CopyFileAnswer::Write(std::make_unique<TargetFileSink>(fd, folderFd, leaf, &observer_));
    }
    switch (observer_.OnFileError(path)) {
      case ExtractionObserver::FileErrorChoice::Retry: continue;
      case ExtractionObserver::FileErrorChoice::Ignore:
        observer_.BytesDone(file.cbFile);
        return CopyFileAnswer::Skip();
      case ExtractionObserver::FileErrorChoice::Abort: return CopyFileAnswer::Abort();
      case ExtractionObserver::FileErrorChoice::Fail: return CopyFileAnswer::Fail();
    }
  }
}

bool FileExtractionHandler::MakeRoom(int folder, const std::string& leaf, const std::string& path, std::string& keptAs) {
  struct stat st {};
  if (::fstatat(folder, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (S_ISDIR(st.st_mode) || !observer_.KeepReplacedFiles()) {
    ::unlinkat(folder, leaf.c_str(), 0);
    return true;
  }
  // A file that cannot be kept aside is not replaced: losing it is worse than asking.
  const auto aside = MoveAside(folder, leaf);
  if (!aside) return false;
  keptAs = *aside;
  observer_.FileSetAside(path, path.substr(0, path.size() - leaf.size()) + *aside);
  return true;
}

int FileExtractionHandler::OnCloseFileInfo(const CabinetFile& file, std::unique_ptr<common::ByteSink> sink,
                                           bool /*runAfterExtraction*/) {
  auto* fileSink = static_cast<FileDescriptorSink*>(sink.get());
  // Times and mode through the open descriptor: the path is not resolved again.
  if (auto t = FileTime(file.date, file.time)) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {*t, 0}};
    ::futimens(fileSink->fd(), times);
  }
  const auto relative = SafeRelativePath(file.name, file.attribs);
  mode_t mode = (executables_.count(relative.value_or("")) ? 0777 : 0666) & ~CurrentUmask();
  // Of the kept attributes only read-only has a meaning here; hidden, system and archive are recorded nowhere.
  if (file.attribs & kAttribKeptMask & kAttribReadOnly) mode &= ~0222;
  ::fchmod(fileSink->fd(), mode);
  if (!fileSink->Close()) {
    // A write that failed late: the file is not whole.
    static_cast<TargetFileSink*>(fileSink)->Remove();
    return 0;
  }
  observer_.BytesDone(file.cbFile);
  return 1;
}

void FileExtractionHandler::OnFileFailed(const CabinetFile&, std::unique_ptr<common::ByteSink> sink) {
  if (sink) static_cast<TargetFileSink&>(*sink).Remove();
}

}  // namespace kv::install
