#include "player/net/http_client.h"

#include "player/net/cddb_answer.h"
#include "player/net/http_request.h"
#include "player/net/socket_byte_source.h"

namespace kv::net {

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

std::string HttpFailure::Describe() const {
  switch (stage) {
    case Stage::None: return "no failure";
    case Stage::Request: return "the server name is not usable";
    case Stage::Connect: return std::string("cannot connect: ") + DescribeSocketStatus(socket);
    case Stage::Send: return std::string("cannot send the request: ") + DescribeSocketStatus(socket);
    case Stage::Answer:
      if (answerTooLarge) return "the answer is too large";
      if (socket == TcpSocket::Status::Ok) return "the answer ended early";
      return std::string("incomplete answer: ") + DescribeSocketStatus(socket);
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
  HttpFailure& why = failure ? *failure : local;
  why = {};
  const auto& limits = options.limits;
  if (request.empty()) {
    why.stage = HttpFailure::Stage::Request;
    return false;
  }
  const HttpTarget target = TargetFor(options.proxy, host);

  TcpSocket socket;
  socket.SetLimits(limits.idleTimeout, TcpSocket::Clock::now() + limits.exchangeTimeout, options.abort);
  why.socket = socket.Connect(target.host, target.port, limits.connectTimeout);
  if (why.socket != TcpSocket::Status::Ok) {
    why.stage = HttpFailure::Stage::Connect;
    return false;
  }
  why.socket = socket.SendAll(request + "\n");
  if (why.socket != TcpSocket::Status::Ok) {
    why.stage = HttpFailure::Stage::Send;
    return false;
  }
  SocketByteSource source(socket);
  const AnswerStatus status = ReadCddbAnswer(source, body, limits.maxAnswerBytes);
  if (status == AnswerStatus::Complete) return true;
  why.stage = HttpFailure::Stage::Answer;
  why.answerTooLarge = status == AnswerStatus::TooLarge;
  why.socket = status == AnswerStatus::EndedEarly ? TcpSocket::Status::Ok : source.LastSocketStatus();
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
  SplitAnswerLines(body, lines);
  return true;
}

bool HttpGetLines(const HttpOptions& options, const std::string& host, const HttpPath& path,
                  std::vector<std::string>& lines, HttpFailure* failure) {
  std::string body;
  if (!HttpTransact(options, host, path, body, failure)) return false;
  SplitAnswerLines(body, lines);
  return true;
}

}  // namespace kv::net
