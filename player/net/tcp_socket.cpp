/*
 * Implements the bounded TcpSocket. Each operation uses non-blocking calls and falls back to Wait,
 * which polls in slices of at most 200 ms, checks the abort flag before each slice, and stops at
 * the earlier of its own limit and the deadline from SetLimits. Connect walks the resolver's
 * address list, SendAll loops until every byte is written, and Receive returns after the first
 * read that yields data. Moves carry both the descriptor and the limits, and leave the source
 * without a descriptor.
 */
#include "player/net/tcp_socket.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv::net {
namespace {

// Waits are cut into slices so an abort flag set meanwhile is seen within this time.
constexpr auto kAbortSlice = std::chrono::milliseconds(200);

// Frees the resolver's list on every return path of Connect.
struct AddrInfoList {
  addrinfo* head = nullptr;
  ~AddrInfoList() {
    if (head) ::freeaddrinfo(head);
  }
};

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : fd_(other.fd_), idle_(other.idle_), deadline_(other.deadline_), abort_(other.abort_) {
  // The moved-from object no longer owns the descriptor, so its destructor leaves it open.
  other.fd_ = -1;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    // The descriptor held before is closed before the other's is taken over.
    Close();
    fd_ = other.fd_;
    idle_ = other.idle_;
    deadline_ = other.deadline_;
    abort_ = other.abort_;
    other.fd_ = -1;
  }
  return *this;
}

void TcpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TcpSocket::SetLimits(std::chrono::milliseconds idle, Clock::time_point deadline,
                          const std::atomic<bool>* abort) {
  idle_ = idle;
  deadline_ = deadline;
  abort_ = abort;
}

TcpSocket::Status TcpSocket::Wait(short events, Clock::time_point until) {
  // The exchange deadline wins over a later per-wait limit; with the default deadline
  // (time_point::max) only `until` counts.
  until = std::min(until, deadline_);
  for (;;) {
    if (abort_ && abort_->load()) return Status::Aborted;
    const auto now = Clock::now();
    if (now >= until) return Status::TimedOut;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    // Example: with 950 ms left the slice is 200 ms; with 30 ms left it is 31 ms, the extra
    // millisecond covering the truncation to whole milliseconds.
    const auto slice = std::min<std::chrono::milliseconds>(left + std::chrono::milliseconds(1), kAbortSlice);
    pollfd p{fd_, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(slice.count()));
    // A ready event may be an error condition; the caller's next send, recv or SO_ERROR check
    // reports it.
    if (n > 0) return Status::Ok;  // ready, or an error the next call will report
    if (n < 0 && errno != EINTR) return Status::Error;
  }
}

TcpSocket::Status TcpSocket::Connect(const std::string& host, int port, std::chrono::milliseconds timeout) {
  Close();
  if (host.empty() || port <= 0 || port > 65535) return Status::NoSuchHost;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddrInfoList list;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list.head) != 0 || !list.head)
    return Status::NoSuchHost;

  // One deadline covers all addresses, so a slow first address shortens the time left for the
  // others.
  const auto until = Clock::now() + timeout;
  Status last = Status::Refused;
  for (addrinfo* a = list.head; a; a = a->ai_next) {
    fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd_ < 0) continue;
    // A non-blocking connect normally fails with EINPROGRESS; a return of 0 means the connection
    // is already made.
    if (::connect(fd_, a->ai_addr, a->ai_addrlen) == 0) return Status::Ok;
    if (errno == EINPROGRESS) {
      Status waited = Wait(POLLOUT, until);
      if (waited == Status::Ok) {
        int error = 0;
        socklen_t len = sizeof error;
        // Being writable after a pending connect only means the attempt finished; SO_ERROR tells
        // whether it succeeded.
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) return Status::Ok;
        waited = Status::Refused;
      }
      last = waited;
      // A time-out or abort ends the whole connect, since the shared deadline has passed or the
      // wait was cancelled; a refusal moves on to the next address.
      if (waited == Status::Aborted || waited == Status::TimedOut) {
        Close();
        return waited;
      }
    }
    Close();
  }
  // Refused when every address failed at socket() or refused; otherwise the status of the last
  // failed wait.
  return last;
}

TcpSocket::Status TcpSocket::SendAll(std::string_view bytes) {
  if (fd_ < 0) return Status::Error;
  while (!bytes.empty()) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, so the send fails with an error
    // instead.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Each wait gets a fresh idle limit, so the idle time-out bounds one silence, not the whole
      // send.
      const Status s = Wait(POLLOUT, Clock::now() + idle_);
      if (s != Status::Ok) return s;
      continue;
    }
    return Status::Error;
  }
  return Status::Ok;
}

TcpSocket::Status TcpSocket::Receive(char* buffer, std::size_t capacity, std::size_t& received) {
  received = 0;
  if (fd_ < 0) return Status::Error;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, capacity, 0);
    if (n > 0) {
      received = static_cast<std::size_t>(n);
      return Status::Ok;
    }
    // A recv result of 0 is the peer's orderly shutdown.
    if (n == 0) return Status::Closed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      const Status s = Wait(POLLIN, Clock::now() + idle_);
      if (s != Status::Ok) return s;
      continue;
    }
    // A reset after the peer sent everything still ends the stream.
    return errno == ECONNRESET ? Status::Closed : Status::Error;
  }
}

const char* DescribeSocketStatus(TcpSocket::Status status) {
  switch (status) {
    case TcpSocket::Status::Ok: return "ok";
    case TcpSocket::Status::Closed: return "connection closed by the peer";
    case TcpSocket::Status::TimedOut: return "timed out";
    case TcpSocket::Status::Aborted: return "cancelled";
    case TcpSocket::Status::NoSuchHost: return "unknown host";
    case TcpSocket::Status::Refused: return "connection refused";
    case TcpSocket::Status::Error: return "network error";
  }
  return "network error";
}

}  // namespace kv::net
