#pragma once
// A small blocking SMTP client that sends plain-text mails through one server: greeting, HELO,
// MAIL From, RCPT TO per recipient, DATA, the mail, the end-of-data line, QUIT. Each reply is one
// receive of at most 1024 bytes; a reply split over several receives is not put together.
//
// Thread rules: one connection belongs to one thread at a time. Waits are bounded by the limits'
// connect and idle time-outs and end early when `abort` is set.

#include <array>
#include <atomic>
#include <string>

#include "player/net/http_options.h"
#include "player/net/smtp_message.h"
#include "player/net/tcp_socket.h"

namespace kv::net {

class CSmtpConnection {
 public:
  static constexpr const char* kMailer = "Corvane Application";

  // The expected reply of each SmtpReply index.
  enum ReplyIndex { kGenericSuccess = 0, kConnectSuccess = 1, kDataSuccess = 2, kQuitSuccess = 3 };

  CSmtpConnection(std::string host, int port, NetLimits limits = {}, const std::atomic<bool>* abort = nullptr);
  // Disconnects first when connected.
  ~CSmtpConnection();
  CSmtpConnection(const CSmtpConnection&) = delete;
  CSmtpConnection& operator=(const CSmtpConnection&) = delete;

  bool Connect();
  // True when the server confirmed the end of the dialogue (true at once when not connected).
  bool Disconnect();
  // Sends `message` (its Date and Header are set here).
  bool Send(CSmtpMessage& message);
  const std::string& GetLastError() const { return lastError_; }
  bool IsConnected() const { return connected_; }

  // One receive; true when its code is the one expected at `index`. Otherwise the last error
  // becomes "CODE:TEXT", or "Socket Error" when nothing could be received.
  bool SmtpReply(int index);
  // The bytes of the last receive.
  const std::string& LastReply() const { return reply_; }

 private:
  bool SendText(const std::string& text);

  std::string lastError_ = "OK";
  bool connected_ = false;
  int port_;
  std::string mailer_ = kMailer;
  std::string host_;
  NetLimits limits_;
  const std::atomic<bool>* abort_;
  TcpSocket socket_;
  std::string reply_;
};

// The local host name of the HELO line (at most 80 characters).
std::string LocalHostName();

}  // namespace kv::net
