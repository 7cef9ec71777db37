/*
 * Wraps a non-blocking IPv4 listening socket. Listen binds to the given address on a port the
 * system picks and records that port. Accept polls in short slices until a connection arrives, the
 * time-out passes or the abort flag is set, then moves the new descriptor into a TcpSocket.
 * LocalAddressOf and PeerAddressOf share AddressOf to turn a socket's own or peer address into
 * text.
 */
#include "player/net/tcp_listener.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv::net {
namespace {

std::string Dotted(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {};
  if (!::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text)) return {};
  return text;
}

// GetName is getsockname or getpeername, which share one signature; sockaddr_storage is large
// enough for both IPv4 and IPv6 addresses.
template <typename GetName>
std::string AddressOf(const TcpSocket& socket, GetName get) {
  if (!socket.IsOpen()) return {};
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (get(socket.Handle(), reinterpret_cast<sockaddr*>(&storage), &length) != 0) return {};
  if (storage.ss_family == AF_INET) return Dotted(reinterpret_cast<const sockaddr_in&>(storage));
  if (storage.ss_family != AF_INET6) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (!::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr, text, sizeof text)) return {};
  return text;
}

}  // namespace

TcpListener::~TcpListener() { Close(); }

void TcpListener::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  port_ = 0;
}

bool TcpListener::Listen(const std::string& localAddress) {
  Close();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 asks the system for a free port, and the getsockname call after bind reads which one it
  // chose so that Port() can report it.
  address.sin_port = 0;
  if (::inet_pton(AF_INET, localAddress.c_str(), &address.sin_addr) != 1) return false;
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return false;
  socklen_t length = sizeof address;
  // On any failure, Close releases the descriptor and resets the port to 0.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 5) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Close();
    return false;
  }
  port_ = ntohs(address.sin_port);
  return true;
}

TcpSocket::Status TcpListener::Accept(TcpSocket& accepted, std::chrono::milliseconds timeout,
                                      const std::atomic<bool>* abort) {
  if (fd_ < 0) return TcpSocket::Status::Error;
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      accepted = TcpSocket(fd);
      return TcpSocket::Status::Ok;
    }
    // These errors mean either that no connection is ready yet or that a pending one was dropped,
    // so the loop waits and tries again; any other error ends the wait.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
      return TcpSocket::Status::Error;
    if (abort && abort->load()) return TcpSocket::Status::Aborted;
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return TcpSocket::Status::TimedOut;
    // The extra millisecond keeps the poll from waking just before the deadline; the 200 ms cap
    // lets an abort set meanwhile be seen soon.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 200)));
  }
}

std::string LocalAddressOf(const TcpSocket& socket) { return AddressOf(socket, ::getsockname); }
std::string PeerAddressOf(const TcpSocket& socket) { return AddressOf(socket, ::getpeername); }

}  // namespace kv::net
