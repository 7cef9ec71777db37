#include "tests/net/loopback_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv::test {
namespace {

bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

}  // namespace

LoopbackServer::LoopbackServer(int port) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return;
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return;
  }
  socklen_t len = sizeof a;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

void LoopbackServer::Script(std::vector<Reply> replies) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_ = std::move(replies);
  next_ = 0;
}

std::vector<std::string> LoopbackServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackServer::Run() {
  while (!stop_) {
    if (!WaitReadable(listenFd_, 50)) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    Serve(fd);
    ::close(fd);
  }
}

void LoopbackServer::Serve(int fd) {
  std::string request;
  char buffer[4096];
  // The header, then whatever comes right after it (a client may send a stray byte or two).
  for (int quiet = 0; !stop_ && quiet < 4;) {
    const bool headerDone = request.find("\r\n\r\n") != std::string::npos || request.find("\n\n") != std::string::npos;
    if (!WaitReadable(fd, 50)) {
      if (headerDone) ++quiet;
      continue;
    }
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
    quiet = 0;
  }
  Reply reply;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    if (!script_.empty()) {
      reply = script_[next_];
      if (next_ + 1 < script_.size()) ++next_;
    }
  }
  const auto until = std::chrono::steady_clock::now() + reply.delay;
  while (!stop_ && std::chrono::steady_clock::now() < until && !(reply.release && reply.release->load()))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto sendAll = [&](const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      if (stop_) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  };
  if (reply.pace.count() > 0) {
    for (std::size_t i = 0; i < reply.bytes.size(); ++i) {
      const auto next = std::chrono::steady_clock::now() + (i > 0 ? reply.pace : std::chrono::milliseconds(0));
      while (!stop_ && std::chrono::steady_clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!sendAll(reply.bytes.substr(i, 1))) return;
    }
  } else if (!sendAll(reply.bytes)) {
    return;
  }
  ++repliesSent_;
  if (reply.then == Reply::Then::Endless) {
    while (!stop_ && sendAll(reply.bytes)) {
    }
  } else if (reply.then == Reply::Then::Hold) {
    // Silent until the client gives up (closes) or the test ends.
    while (!stop_) {
      if (WaitReadable(fd, 50) && ::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
  }
}

}  // namespace kv::test
