#pragma once
// The listening side of TCP, for the data connection of active-mode FTP, and the addresses at both
// ends of a connected socket. One listener belongs to one thread.

#include <atomic>
#include <chrono>
#include <string>

#include "player/net/tcp_socket.h"

namespace kv::net {

class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Listens on the dotted IPv4 address `localAddress`, on a port the system picks, backlog 5.
  bool Listen(const std::string& localAddress);
  int Port() const { return port_; }
  // Waits up to `timeout` (ending early when `abort` is set) for one connection and hands it to
  // `accepted`, non-blocking like every TcpSocket. `accepted` is replaced whole: it comes with a
  // new socket's limits (no abort flag), so the caller sets its own afterwards.
  TcpSocket::Status Accept(TcpSocket& accepted, std::chrono::milliseconds timeout,
                           const std::atomic<bool>* abort);
  void Close();

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The addresses of a connected socket's own end and of its peer: dotted IPv4, or IPv6 text; empty
// when the socket is closed.
std::string LocalAddressOf(const TcpSocket& socket);
std::string PeerAddressOf(const TcpSocket& socket);

}  // namespace kv::net
