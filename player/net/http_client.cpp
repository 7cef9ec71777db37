/*
 * Sends one HTTP request, a CDDB command or a plain path, over a new TcpSocket, either to the
 * proxy or to port 80 of the host. The answer is read by ReadCddbAnswer through a
 * SocketByteSource. On failure, HttpFailure records the stage, the socket status and the time
 * limit that ran out, and Describe turns these into a message. HttpGetLines adds the line split on
 * top of a transaction.
 */
#include "player/net/http_client.h"

#include <cstdio>

#include "player/net/cddb_answer.h"
#include "player/net/http_request.h"
#include "player/net/socket_byte_source.h"

namespace kv::net {

// The buffer is refilled only once it is used up. last_ keeps the Receive status, so after a
// failed answer the caller can read it through LastSocketStatus.
ByteSource::Status SocketByteSource::Next(unsigned char& byte) {
  if (position_ == filled_) {
    position_ = filled_ = 0;
    last_ = socket_.Receive(buffer_.data(), buffer_.size(), filled_);
    if (last_ == TcpSocket::Status::Closed) return Status::End;
    if (last_ != TcpSocket::Status::Ok) return Status::Failed;
  }
  byte = static_cast<unsigned char>(buffer_[position_++]);
  return Status::Ok;
}

namespace {

// "timed out after 20 s" (tenths below ten seconds when they matter), or the status's own text.
std::string StatusText(TcpSocket::Status status, std::chrono::milliseconds limit) {
  // Examples: 20000 ms gives "20 s", 2500 ms gives "2.5 s", and 12400 ms rounds to "12 s".
  if (status != TcpSocket::Status::TimedOut || limit.count() <= 0) return DescribeSocketStatus(status);
  char text[48];
  const long long ms = limit.count();
  if (ms % 1000 == 0 || ms >= 10000)
    std::snprintf(text, sizeof text, "timed out after %lld s", (ms + 500) / 1000);
  else
    std::snprintf(text, sizeof text, "timed out after %.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

}  // namespace

std::string HttpFailure::Describe() const {
  const std::string where = target.empty() ? std::string("the server") : target;
  switch (stage) {
    case Stage::None: return "no failure";
    case Stage::Request: return "the server name is not usable";
    case Stage::Connect: return "cannot connect to " + where + ": " + StatusText(socket, limit);
    case Stage::Send: return "cannot send the request to " + where + ": " + StatusText(socket, limit);
    case Stage::Answer:
      if (answerTooLarge) return "the answer from " + where + " is larger than the limit";
      // An answer that ended early is recorded with status Ok, so it is reported as the server
      // closing the connection.
      if (socket == TcpSocket::Status::Ok || socket == TcpSocket::Status::Closed)
        return where + " closed the connection before the answer ended";
      if (socket == TcpSocket::Status::TimedOut) return "no answer from " + where + ": " + StatusText(socket, limit);
      return "the answer from " + where + " broke off: " + StatusText(socket, limit);
  }
  return "network error";
}

HttpTarget TargetFor(const ProxySettings& proxy, const std::string& host) {
  if (proxy.useProxy) return {proxy.address, proxy.port};
  return {host, 80};
}

bool HttpTransactRequest(const HttpOptions& options, const std::string& host, const std::string& request,
                         std::string& body, HttpFailure* failure) {
  HttpFailure local;
  // Without a caller pointer the details go to a local. The reset keeps an earlier failure from
  // showing through.
  HttpFailure& why = failure ? *failure : local;
  why = {};
  const auto& limits = options.limits;
  // An empty request is reported as the Request stage without any connect.
  if (request.empty()) {
    why.stage = HttpFailure::Stage::Request;
    return false;
  }
  const HttpTarget target = TargetFor(options.proxy, host);
  why.target = target.host + ":" + std::to_string(target.port);

  TcpSocket socket;
  // One deadline is fixed before connecting, so connect, send and read together stay within
  // exchangeTimeout; each wait is also bounded by the idle limit.
  const TcpSocket::Clock::time_point deadline = TcpSocket::Clock::now() + limits.exchangeTimeout;
  socket.SetLimits(limits.idleTimeout, deadline, options.abort);
  // The time-out that ran out: the whole exchange's when its deadline has passed, else the wait's own.
  auto limitOf = [&](std::chrono::milliseconds wait) {
    // Example: with a 30 s exchange limit and a 10 s idle limit, a read that times out at 12 s
    // reports 10 s, and one that times out at 30 s reports 30 s.
    return TcpSocket::Clock::now() >= deadline ? limits.exchangeTimeout : wait;
  };
  why.socket = socket.Connect(target.host, target.port, limits.connectTimeout);
  if (why.socket != TcpSocket::Status::Ok) {
    why.stage = HttpFailure::Stage::Connect;
    why.limit = limitOf(limits.connectTimeout);
    return false;
  }
  // The request is sent with one extra "\n" after it.
  why.socket = socket.SendAll(request + "\n");
  if (why.socket != TcpSocket::Status::Ok) {
    why.stage = HttpFailure::Stage::Send;
    why.limit = limitOf(limits.idleTimeout);
    return false;
  }
  SocketByteSource source(socket);
  const AnswerStatus status = ReadCddbAnswer(source, body, limits.maxAnswerBytes);
  if (status == AnswerStatus::Complete) return true;
  why.stage = HttpFailure::Stage::Answer;
  why.answerTooLarge = status == AnswerStatus::TooLarge;
  // EndedEarly maps to Ok for Describe; any other failure takes the socket's last status.
  why.socket = status == AnswerStatus::EndedEarly ? TcpSocket::Status::Ok : source.LastSocketStatus();
  why.limit = limitOf(limits.idleTimeout);
  return false;
}

bool HttpTransact(const HttpOptions& options, const std::string& host, const CddbCommand& command,
                  std::string& body, HttpFailure* failure) {
  return HttpTransactRequest(options, host, FormatCddbRequest(host, command.text, options.hello, options.proxy),
                             body, failure);
}

bool HttpTransact(const HttpOptions& options, const std::string& host, const HttpPath& path, std::string& body,
                  HttpFailure* failure) {
  return HttpTransactRequest(options, host, FormatPathRequest(host, path.text, options.proxy), body, failure);
}

bool HttpGetLines(const HttpOptions& options, const std::string& host, const CddbCommand& command,
                  std::vector<std::string>& lines, HttpFailure* failure) {
  std::string body;
  if (!HttpTransact(options, host, command, body, failure)) return false;
  // The lines are appended, so anything already in the caller's vector is kept.
  SplitAnswerLinesAnyEnding(body, lines);
  return true;
}

bool HttpGetLines(const HttpOptions& options, const std::string& host, const HttpPath& path,
                  std::vector<std::string>& lines, HttpFailure* failure) {
  std::string body;
  if (!HttpTransact(options, host, path, body, failure)) return false;
  SplitAnswerLinesAnyEnding(body, lines);
  return true;
}

}  // namespace kv::net
