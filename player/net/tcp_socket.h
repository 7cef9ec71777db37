#pragma once
// A TCP stream socket of the POSIX layer, owned (closed on destruction) and bounded in time:
// connect, send and receive each give up after their time-out, at the exchange deadline, or
// when the abort flag is set. One socket belongs to one thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::net {

class TcpSocket {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Status {
    Ok,
    Closed,       // the peer ended the stream (receive only)
    TimedOut,
    Aborted,      // the abort flag was set
    NoSuchHost,
    Refused,      // every address refused or failed
    Error,
  };

  TcpSocket() = default;
  // Takes ownership of a connected stream socket (one a listener accepted).
  explicit TcpSocket(int connectedFd) : fd_(connectedFd) {}
  ~TcpSocket();
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Bounds every later wait: `idle` for one wait, `deadline` for all of them, `abort` when set.
  void SetLimits(std::chrono::milliseconds idle, Clock::time_point deadline,
                 const std::atomic<bool>* abort);

  // Connects to `host` (a name or a dotted address) on `port`, trying each address the resolver
  // gives until one answers within `timeout`.
  Status Connect(const std::string& host, int port, std::chrono::milliseconds timeout);
  // Sends every byte.
  Status SendAll(std::string_view bytes);
  // Receives up to `capacity` bytes into `buffer`; `received` is set on Ok.
  Status Receive(char* buffer, std::size_t capacity, std::size_t& received);

  bool IsOpen() const { return fd_ >= 0; }
  // The descriptor, for address queries; stays owned by this object.
  int Handle() const { return fd_; }
  void Close();

 private:
  // Waits for `events` on the socket; Ok when ready.
  Status Wait(short events, Clock::time_point until);

  int fd_ = -1;
  std::chrono::milliseconds idle_{20000};
  Clock::time_point deadline_ = Clock::time_point::max();
  const std::atomic<bool>* abort_ = nullptr;
};

// A short English text for a status, for command-line messages.
const char* DescribeSocketStatus(TcpSocket::Status status);

}  // namespace kv::net
