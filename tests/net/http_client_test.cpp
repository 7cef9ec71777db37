// Exchanges against a scripted server on 127.0.0.1 that stands in as the proxy, so every byte the
// client sends is seen and every byte of the answer is chosen by the test.

#include "player/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/net/child_process.h"
#include "tests/net/loopback_server.h"

namespace kv::net {
namespace {

using test::LoopbackServer;
using Then = LoopbackServer::Reply::Then;
using namespace std::chrono_literals;

const std::string kHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

HttpOptions ThroughProxy(int port) {
  HttpOptions o;
  o.proxy.useProxy = true;
  o.proxy.address = "127.0.0.1";
  o.proxy.port = port;
  o.limits.connectTimeout = 2s;
  o.limits.idleTimeout = 2s;
  return o;
}

TEST(HttpClientTest, CddbExchangeSendsTheRequestByteForByte) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listening());
  server.Script({{kHeader + "210 ok\r\nline one\r\n.\r\n"}});
  HttpOptions o = ThroughProxy(server.Port());
  o.proxy.useAuthentication = true;
  o.proxy.login = "jane";
  o.proxy.password = "s3cret:x";
  o.hello = HelloIdentity{"jane", "example.org"};
  std::vector<std::string> lines;
  ASSERT_TRUE(HttpGetLines(o, "cddb.example", CddbCommand{"cddb read rock 0C016602"}, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"210 ok", "line one"}));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET http://cddb.example/~cddb/cddb.cgi?cmd=cddb+read+rock+0C016602+&hello=jane+example.org+"
            "kv-cdplayer+2.1&proto=1 HTTP/1.0\r\nProxy-Authorization: Basic amFuZTpzM2NyZXQ6eA==\r\n\r\n\n");
}

TEST(HttpClientTest, PathExchangeAndReusedLineArray) {
  LoopbackServer server;
  server.Script({{kHeader + "200 first\r\n"}, {"HTTP/1.0 200 OK\n\n210 second\r\nA\r\n.\r\n"}});
  const HttpOptions o = ThroughProxy(server.Port());
  std::vector<std::string> lines;
  ASSERT_TRUE(HttpGetLines(o, "www.example.com", HttpPath{"kv cd/version+2.txt"}, lines));
  ASSERT_TRUE(HttpGetLines(o, "www.example.com", HttpPath{"x"}, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"200 first", "210 second", "A"}));
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0], "GET http://www.example.com/kv+cd/version%plus%2.txt HTTP/1.0\r\n\r\n\n");
}

TEST(HttpClientTest, BrokenAnswersFailAndLeaveTheLines) {
  struct Case {
    const char* name;
    LoopbackServer::Reply reply;
    bool tooLarge;
  } cases[] = {
      {"closed before the LF", {kHeader + "200 rock 0c01"}, false},
      {"closed before the dot", {kHeader + "211 close\r\nrock 1 A\r\n"}, false},
      {"no header end", {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n210 x\r\n"}, false},
      {"closed at once", {""}, false},
      {"endless body", {"HTTP/1.0 200 OK\r\n\r\n210 ok\r\n" + std::string(1000, 'x') + "\r\n", Then::Endless},
       true},
  };
  for (auto& c : cases) {
    LoopbackServer server;
    server.Script({c.reply});
    HttpOptions o = ThroughProxy(server.Port());
    o.limits.maxAnswerBytes = 64 * 1024;
    std::vector<std::string> lines{"kept"};
    HttpFailure why;
    EXPECT_FALSE(HttpGetLines(o, "h", CddbCommand{"motd"}, lines, &why)) << c.name;
    EXPECT_EQ(lines, std::vector<std::string>{"kept"}) << c.name;
    EXPECT_EQ(why.stage, HttpFailure::Stage::Answer) << c.name;
    EXPECT_EQ(why.answerTooLarge, c.tooLarge) << c.name;
  }
}

TEST(HttpClientTest, SilentServerTimesOut) {
  LoopbackServer server;
  server.Script({{"HTTP/1.0 200 OK\r\n\r\n211 x\r\n", Then::Hold}});
  HttpOptions o = ThroughProxy(server.Port());
  o.limits.idleTimeout = 300ms;
  std::string body;
  HttpFailure why;
  EXPECT_FALSE(HttpTransact(o, "h", CddbCommand{"motd"}, body, &why));
  EXPECT_EQ(why.stage, HttpFailure::Stage::Answer);
  EXPECT_EQ(why.socket, TcpSocket::Status::TimedOut);
}

TEST(HttpClientTest, ExchangeDeadlineBoundsTheWholeExchange) {
  LoopbackServer server;
  // The idle time-out alone would wait far longer.
  server.Script({{"HTTP/1.0 200 OK\r\n\r\n211 x\r\n", Then::Hold}});
  HttpOptions o = ThroughProxy(server.Port());
  o.limits.idleTimeout = 10s;
  o.limits.exchangeTimeout = 400ms;
  std::string body;
  HttpFailure why;
  EXPECT_FALSE(HttpTransact(o, "h", CddbCommand{"motd"}, body, &why));
  EXPECT_EQ(why.socket, TcpSocket::Status::TimedOut);
}

TEST(HttpClientTest, AbortFlagEndsAWait) {
  LoopbackServer server;
  server.Script({{"HTTP/1.0 200 OK\r\n\r\n", Then::Hold}});
  std::atomic<bool> abort{false};
  HttpOptions o = ThroughProxy(server.Port());
  o.limits.idleTimeout = 60s;
  o.abort = &abort;
  std::thread stopper([&] {
    std::this_thread::sleep_for(200ms);
    abort = true;
  });
  std::string body;
  HttpFailure why;
  EXPECT_FALSE(HttpTransact(o, "h", CddbCommand{"motd"}, body, &why));
  stopper.join();
  EXPECT_EQ(why.socket, TcpSocket::Status::Aborted);
}

TEST(HttpClientTest, UnusableHostFailsBeforeConnecting) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listening());
  server.Script({{kHeader + "210 ok\r\nline\r\n.\r\n"}});
  const HttpOptions o = ThroughProxy(server.Port());
  std::vector<std::string> lines{"kept"};
  HttpFailure why;
  EXPECT_FALSE(HttpGetLines(o, "evil.example\nX: 1", CddbCommand{"motd"}, lines, &why));
  EXPECT_EQ(why.stage, HttpFailure::Stage::Request);
  EXPECT_EQ(lines, std::vector<std::string>{"kept"});
  std::string body;
  EXPECT_FALSE(HttpTransact(o, "a b", HttpPath{"x"}, body, &why));
  EXPECT_EQ(why.stage, HttpFailure::Stage::Request);
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClientTest, ConnectionFailures) {
  std::string body;
  HttpFailure why;
  EXPECT_FALSE(HttpTransact(ThroughProxy(test::ClosedPort()), "h", CddbCommand{"motd"}, body, &why));
  EXPECT_EQ(why.stage, HttpFailure::Stage::Connect);
  EXPECT_EQ(why.socket, TcpSocket::Status::Refused);

  HttpOptions unknown = ThroughProxy(80);
  unknown.proxy.address = "no-such-host.invalid";
  EXPECT_FALSE(HttpTransact(unknown, "h", CddbCommand{"motd"}, body, &why));
  EXPECT_EQ(why.socket, TcpSocket::Status::NoSuchHost);

  // Without a proxy the host itself is the target: a host text with a port is no host name.
  HttpOptions direct;
  EXPECT_FALSE(HttpTransact(direct, "127.0.0.1:8080", CddbCommand{"motd"}, body, &why));
  EXPECT_EQ(why.socket, TcpSocket::Status::NoSuchHost);
}

TEST(HttpClientTest, ConnectTimesOutWhenNobodyAccepts) {
  // A listener whose queue is full and never accepts: further connection attempts hang.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 0), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(c);
  }
  std::this_thread::sleep_for(100ms);
  HttpOptions o = ThroughProxy(ntohs(a.sin_port));
  o.limits.connectTimeout = 300ms;
  o.limits.idleTimeout = 300ms;
  std::string body;
  HttpFailure why;
  EXPECT_FALSE(HttpTransact(o, "h", CddbCommand{"motd"}, body, &why));
  EXPECT_EQ(why.socket, TcpSocket::Status::TimedOut) << why.Describe();
  for (int c : fillers) ::close(c);
  ::close(fd);
}

}  // namespace
}  // namespace kv::net
