/*
 * Drives one SMTP dialogue over a TcpSocket. Connect reads the greeting and does HELO; Send issues
 * MAIL, RCPT, DATA and the dot-stuffed body; Disconnect sends QUIT. Each command is followed by
 * SmtpReply, which compares the leading digits of one receive with the code kReplies holds at the
 * given index and, on a mismatch, writes that entry's text into lastError_. Send needs a
 * successful Connect first, because connected_ becomes true only after HELO is accepted.
 */
#include "player/net/smtp_connection.h"

#include <cstdio>
#include <unistd.h>

namespace kv::net {
namespace {

struct ExpectedReply {
  int code;
  const char* text;
};
// Ordered to match ReplyIndex: index 0 expects 250, 1 the 220 greeting, 2 the 354 data prompt, 3
// the 221 goodbye.
constexpr ExpectedReply kReplies[] = {
    {250, "SMTP server error"},
    {220, "SMTP server not available"},
    {354, "SMTP server not ready for data"},
    {221, "SMTP server didn't terminate session"},
};

constexpr std::size_t kReplyBufferSize = 1024;

}  // namespace

std::string LocalHostName() {
  char name[81] = {};
  // One byte is held back so the zero-filled buffer stays terminated even when the name fills the
  // space given.
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

CSmtpConnection::CSmtpConnection(std::string host, int port, NetLimits limits, const std::atomic<bool>* abort)
    : port_(port), host_(std::move(host)), limits_(limits), abort_(abort) {}

CSmtpConnection::~CSmtpConnection() {
  if (connected_) Disconnect();
}

bool CSmtpConnection::SendText(const std::string& text) {
  if (socket_.SendAll(text) == TcpSocket::Status::Ok) return true;
  lastError_ = "Socket Error";
  return false;
}

bool CSmtpConnection::SmtpReply(int index) {
  reply_.clear();
  if (index < 0 || index > 3) return false;
  std::array<char, kReplyBufferSize> buffer{};
  std::size_t received = 0;
  if (socket_.Receive(buffer.data(), buffer.size(), received) != TcpSocket::Status::Ok) {
    lastError_ = "Socket Error";
    return false;
  }
  reply_.assign(buffer.data(), received);
  int code = 0;
  // Reads up to three leading digits: "250 OK" gives 250, while a reply starting with a letter
  // gives 0, which matches no expected code.
  for (std::size_t i = 0; i < 3 && i < reply_.size() && reply_[i] >= '0' && reply_[i] <= '9'; ++i)
    code = code * 10 + (reply_[i] - '0');
  if (code == kReplies[index].code) return true;
  lastError_ = std::to_string(code) + ":" + kReplies[index].text;
  return false;
}

bool CSmtpConnection::Connect() {
  if (connected_) return true;
  // No exchange deadline is set, only the idle time-out and the abort flag, so each receive or
  // send is bounded on its own.
  socket_.SetLimits(limits_.idleTimeout, TcpSocket::Clock::time_point::max(), abort_);
  const TcpSocket::Status status = socket_.Connect(host_, port_, limits_.connectTimeout);
  if (status != TcpSocket::Status::Ok) {
    lastError_ = "Unable to connect to server";
    socket_.Close();
    return false;
  }
  // On failure the greeting message replaces whatever SmtpReply wrote, so the caller sees which
  // step of connecting failed.
  if (!SmtpReply(kConnectSuccess)) {
    lastError_ = "Server didn't respond.";
    socket_.Close();
    return false;
  }
  if (!SendText("HELO " + LocalHostName() + "\r\n") || !SmtpReply(kGenericSuccess)) {
    socket_.Close();
    return false;
  }
  connected_ = true;
  return true;
}

bool CSmtpConnection::Disconnect() {
  if (!connected_) return true;
  const bool ok = SendText("QUIT\r\n") && SmtpReply(kQuitSuccess);
  socket_.Close();
  connected_ = false;
  return ok;
}

bool CSmtpConnection::Send(CSmtpMessage& message) {
  if (!connected_) {
    lastError_ = "Must be connected";
    return false;
  }
  if (message.RecipientCount() == 0) {
    lastError_ = "No Recipients";
    return false;
  }
  // Date and Header are rebuilt on every Send, so a message sent twice carries the later time.
  message.Date = std::time(nullptr);
  message.Header = BuildSmtpHeader(message, mailer_);
  if (!SendText("MAIL From: <" + message.From + ">\r\n") || !SmtpReply(kGenericSuccess)) return false;
  std::string address, name;
  for (std::size_t i = 0; message.GetRecipient(i, address, name); ++i) {
    if (!SendText("RCPT TO: <" + address + ">\r\n")) return false;
    // A refused recipient does not stop the mail; a dead connection shows at DATA.
    SmtpReply(kGenericSuccess);
  }
  if (!SendText("DATA\r\n") || !SmtpReply(kDataSuccess)) return false;
  // The header already ends with its empty line, so the body follows it directly.
  if (!SendText(message.Header + MakeDotTransparent(message.Body))) return false;
  return SendText("\r\n.\r\n") && SmtpReply(kGenericSuccess);
}

}  // namespace kv::net
