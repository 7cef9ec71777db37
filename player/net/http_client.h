#pragma once
// One short, blocking HTTP/1.0 GET exchange: connect (to the proxy when one is set, else to the
// host on port 80), send the request and one LF, read the answer by the CDDB rules, close.
// Runs on the calling (worker) thread; bounded by the time-outs and the size cap of the options.

#include <chrono>
#include <string>
#include <vector>

#include "player/net/http_options.h"
#include "player/net/tcp_socket.h"

namespace kv::net {

// The request forms: a CDDB command for the server's cddb.cgi gateway, or a path on a web server.
struct CddbCommand {
  std::string text;  // for example "cddb read rock 0C016602"
};
struct HttpPath {
  std::string text;  // without a leading "/"
};

// Why an exchange failed, for messages of the command-line tool.
struct HttpFailure {
  enum class Stage { None, Request, Connect, Send, Answer } stage = Stage::None;
  TcpSocket::Status socket = TcpSocket::Status::Ok;
  bool answerTooLarge = false;
  std::string target;                   // "host:port" connected to (the proxy when one is used)
  std::chrono::milliseconds limit{0};   // with TimedOut: the time-out that ran out
  // "cannot connect to cddb.example:80: connection refused", "no answer from ...: timed out
  // after 20 s", "... closed the connection before the answer ended", ...
  std::string Describe() const;
};

// True when the connection was made and the whole answer read into `body` (its lines, by
// HttpGetLines, split whatever their line ends: SplitAnswerLinesAnyEnding); false when the
// connection could not be made, the peer closed or fell silent before the answer ended, the
// answer grew past the cap, or `options.abort` was set.
bool HttpTransact(const HttpOptions& options, const std::string& host, const CddbCommand& command,
                  std::string& body, HttpFailure* failure = nullptr);
bool HttpTransact(const HttpOptions& options, const std::string& host, const HttpPath& path,
                  std::string& body, HttpFailure* failure = nullptr);

// HttpTransact, then the body's lines appended to `lines` (an array used twice keeps the first
// answer's lines in front). On failure `lines` is left as it was.
bool HttpGetLines(const HttpOptions& options, const std::string& host, const CddbCommand& command,
                  std::vector<std::string>& lines, HttpFailure* failure = nullptr);
bool HttpGetLines(const HttpOptions& options, const std::string& host, const HttpPath& path,
                  std::vector<std::string>& lines, HttpFailure* failure = nullptr);

// The exchange itself, for a request text already built; an empty request (a host that cannot
// stand in a request line) fails at the Request stage before any connection.
bool HttpTransactRequest(const HttpOptions& options, const std::string& host, const std::string& request,
                         std::string& body, HttpFailure* failure = nullptr);

// Where an exchange connects: the proxy when "UseProxy" is on, else `host` on port 80.
struct HttpTarget {
  std::string host;
  int port = 80;
};
HttpTarget TargetFor(const ProxySettings& proxy, const std::string& host);

}  // namespace kv::net
