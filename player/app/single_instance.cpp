#include "player/app/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "player/app/command_line.h"

namespace kv::app {
namespace {

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

int ConnectTo(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

constexpr std::string_view kTokenField = "XDG_ACTIVATION_TOKEN=";
constexpr std::string_view kStartupIdField = "DESKTOP_STARTUP_ID=";
// The two fields with their names and zero bytes, and some room: more is no second start of ours.
constexpr std::size_t kMaxTrailer = 2 * (kTokenField.size() + kMaxActivationText + 1) + 64;

bool IsActivationText(std::string_view value) {
  if (value.empty() || value.size() > kMaxActivationText) return false;
  for (char c : value)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// The fields after the command line's zero byte; unknown or malformed ones are left out.
Activation ParseTrailer(std::string_view trailer) {
  Activation activation;
  while (!trailer.empty()) {
    const std::size_t end = trailer.find('\0');
    std::string_view field = trailer.substr(0, end);
    trailer = end == std::string_view::npos ? std::string_view() : trailer.substr(end + 1);
    if (end == std::string_view::npos) break;  // a field must be ended
    if (field.substr(0, kTokenField.size()) == kTokenField && IsActivationText(field.substr(kTokenField.size())))
      activation.xdgActivationToken = std::string(field.substr(kTokenField.size()));
    else if (field.substr(0, kStartupIdField.size()) == kStartupIdField &&
             IsActivationText(field.substr(kStartupIdField.size())))
      activation.desktopStartupId = std::string(field.substr(kStartupIdField.size()));
  }
  return activation;
}

// Reads one connection up to its zero byte, then its activation fields up to its end, within a
// second overall; nullopt when the connection ends (or stalls) before the zero byte: a probe of a
// starting copy, or a peer that gave up.
std::optional<SecondStart> ReadSecondStart(int fd) {
  SecondStartDecoder decoder;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // The fields follow at once: a peer that keeps the connection open after its zero byte only has
  // this long to send them.
  auto until = deadline;
  char chunk[256];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const bool hadCommandLine = decoder.HasCommandLine();
    if (decoder.Feed(std::string_view(chunk, static_cast<std::size_t>(n)))) break;
    if (!hadCommandLine && decoder.HasCommandLine())
      until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
  }
  return decoder.Finish();
}

}  // namespace

bool SecondStartDecoder::Feed(std::string_view bytes) {
  for (char byte : bytes) {
    if (received_) {
      if (trailer_.size() >= kMaxTrailer) return true;
      trailer_.push_back(byte);
    } else if (byte == '\0') {
      received_.emplace();
      received_->commandLine = buffer_.Feed('\0').value_or(std::string());
      received_->tooLong = buffer_.LastTextWasCut();
    } else {
      buffer_.Feed(byte);
    }
  }
  return received_ && trailer_.size() >= kMaxTrailer;
}

std::optional<SecondStart> SecondStartDecoder::Finish() const {
  if (!received_) return std::nullopt;
  SecondStart start = *received_;
  start.activation = ParseTrailer(trailer_);
  return start;
}

Activation ActivationFromEnvironment() {
  Activation activation;
  if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN"); token && IsActivationText(token))
    activation.xdgActivationToken = token;
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id && IsActivationText(id)) activation.desktopStartupId = id;
  return activation;
}

bool MakePrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Someone else may have made it first (in /tmp anyone can): only a directory of ours, closed to
  // everyone else, may carry our socket.
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 07777) == 0700;
}

std::string InstanceSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime && *runtime) {
    folder = runtime;
  } else {
    folder = "/tmp/kvcd-" + std::to_string(::getuid());
    if (!MakePrivateFolder(folder)) return {};
  }
  return folder + "/" + kWindowClassName;
}

std::unique_ptr<InstanceServer> InstanceServer::Listen(const std::string& socketPath) {
  sockaddr_un addr;
  if (!MakeAddress(socketPath, addr)) return nullptr;
  // Two copies starting at once: the lock makes "is one listening? else bind" one step.
  const std::string lockPath = socketPath + ".lock";
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) return nullptr;
  while (::flock(lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(lockFd);
      return nullptr;
    }
  }
  auto fail = [&]() -> std::unique_ptr<InstanceServer> {
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    return nullptr;
  };
  if (int other = ConnectTo(socketPath); other >= 0) {
    ::close(other);
    return fail();  // a running copy answers
  }
  ::unlink(socketPath.c_str());  // a stale socket of a copy that ended without removing it
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail();
  mode_t old = ::umask(0077);
  bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::umask(old);
  if (!bound || ::listen(fd, 8) != 0) {
    ::close(fd);
    return fail();
  }
  ::flock(lockFd, LOCK_UN);
  return std::unique_ptr<InstanceServer>(new InstanceServer(fd, socketPath, lockFd));
}

InstanceServer::~InstanceServer() {
  ::close(fd_);
  ::unlink(path_.c_str());
  ::close(lockFd_);
}

int InstanceServer::Serve(const std::function<void(const std::string& commandLine)>& onSecondStart) {
  return Serve([&onSecondStart](const SecondStart& start) { onSecondStart(start.commandLine); });
}

int InstanceServer::Serve(const std::function<void(const SecondStart&)>& onSecondStart) {
  int served = 0;
  for (;;) {
    int conn = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) {
      if (errno == EINTR) continue;
      return served;  // EAGAIN: no more waiting
    }
    if (SameUser(conn)) {
      if (auto start = ReadSecondStart(conn)) {
        ++served;
        onSecondStart(*start);
      }
    }
    ::close(conn);
  }
}

bool SendToRunningCopy(const std::string& socketPath, std::string_view commandLine, const Activation& activation) {
  int fd = ConnectTo(socketPath);
  if (fd < 0) return false;
  std::string message(commandLine);
  message.push_back('\0');
  if (IsActivationText(activation.xdgActivationToken)) {
    message.append(kTokenField).append(activation.xdgActivationToken);
    message.push_back('\0');
  }
  if (IsActivationText(activation.desktopStartupId)) {
    message.append(kStartupIdField).append(activation.desktopStartupId);
    message.push_back('\0');
  }
  std::string_view left = message;
  bool ok = true;
  while (!left.empty()) {
    ssize_t n = ::send(fd, left.data(), left.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace kv::app
