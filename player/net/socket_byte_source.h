#pragma once
// A byte source over a connected socket, through a 4096-byte read buffer.

#include <array>

#include "player/net/byte_source.h"
#include "player/net/tcp_socket.h"

namespace kv::net {

class SocketByteSource : public ByteSource {
 public:
  explicit SocketByteSource(TcpSocket& socket) : socket_(socket) {}
  Status Next(unsigned char& byte) override;
  // Why the last Next gave End or Failed.
  TcpSocket::Status LastSocketStatus() const { return last_; }

 private:
  TcpSocket& socket_;
  std::array<char, 4096> buffer_{};
  std::size_t filled_ = 0;
  std::size_t position_ = 0;
  TcpSocket::Status last_ = TcpSocket::Status::Ok;
};

}  // namespace kv::net
