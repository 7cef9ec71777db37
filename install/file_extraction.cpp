#include "install/file_extraction.h"

#include <cerrno>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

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
  if (EndsWithIgnoringCase(path, ".hlp")) {
    // The help system's index of an older copy would not match the new help file.
    const std::string index = path.substr(0, path.size() - 3) + "gid";
    ::chmod(index.c_str(), 0666 & ~CurrentUmask());
    ::unlink(index.c_str());
  }
  const std::size_t slash = path.rfind('/');
  while (true) {
    std::vector<std::string> created;
    CreateParentFolders(path, &created);
    for (const std::string& folder : created) observer_.FolderCreated(folder);
    int fd = -1;
    struct stat st {};
    // A read-only file is not replaced (as root could otherwise do): the user decides.
    const bool readOnly = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & 0222);
    if (!readOnly) {
      ::unlink(path.c_str());
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    observer_.FileStarting(path.substr(0, slash), path.substr(slash + 1));
    if (fd >= 0) {
      observer_.FileCreated(path);
      return CopyFileAnswer::Write(std::make_unique<FileDescriptorSink>(fd, &observer_));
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

int FileExtractionHandler::OnCloseFileInfo(const CabinetFile& file, std::unique_ptr<common::ByteSink> sink,
                                           bool /*runAfterExtraction*/) {
  auto* fileSink = static_cast<FileDescriptorSink*>(sink.get());
  if (!fileSink->Close()) return 0;
  const auto relative = SafeRelativePath(file.name, file.attribs);
  const std::string path = target_ + relative.value_or("");
  if (auto t = FileTime(file.date, file.time)) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {*t, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  mode_t mode = (executables_.count(relative.value_or("")) ? 0777 : 0666) & ~CurrentUmask();
  // Of the kept attributes only read-only has a meaning here; hidden, system and archive are recorded nowhere.
  if (file.attribs & kAttribKeptMask & kAttribReadOnly) mode &= ~0222;
  ::chmod(path.c_str(), mode);
  observer_.BytesDone(file.cbFile);
  return 1;
}

}  // namespace kv::install
