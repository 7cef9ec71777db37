/*
 * Exercises RunServerTest, which connects to a CDDB server over HTTP, optionally through a proxy,
 * and sends a motd query. It streams both its own progress notes and the server's raw answer to a
 * sink; given a second sink, the notes go there and the first sink receives only the answer. The
 * tests use the local gateway as the proxy. They check the exact streamed text, the request the
 * gateway recorded, the failure text for unreachable hosts, the refusal of a host holding a line
 * break, and the size cap on an endless answer.
 */
#include "player/cddb/server_test.h"

#include <gtest/gtest.h>

#include "tests/cddb/cddb_test_util.h"

namespace kv::cddb {
namespace {

TEST(ServerTestTest, StreamsTheRawAnswerThroughTheProxy) {
  test::CddbGateway gateway;
  test::WriteFile(gateway.Entries() / "motd.txt", "Hello from the gateway.\nSecond line.\n");
  ASSERT_TRUE(gateway.Start());
  net::HttpOptions http = test::ThroughGateway(gateway).http;
  http.proxy.useAuthentication = true;
  http.proxy.login = "u";
  http.proxy.password = "p";
  std::string text;
  int chunks = 0;
  EXPECT_TRUE(RunServerTest(http, "cddb.test", [&](std::string_view s) {
    text += s;
    ++chunks;
  }));
  const std::string expected =
      "Connecting to CDDB server 'cddb.test' using HTTP protocol\r\nthrough proxy server '127.0.0.1', port " +
      std::to_string(gateway.Port()) +
      "...\r\nConnected\r\n\r\nHTTP/1.0 200 OK\r\nServer: kvcd-test-gateway\r\nContent-Type: text/plain\r\n\r\n"
      "210 Last modified: 12/13/26 00:00:00 MOTD follows (until terminating `.')\r\nHello from the gateway.\r\n"
      "Second line.\r\n.\r\n";
  EXPECT_EQ(text, expected);
  ASSERT_EQ(gateway.Requests().size(), 1u);
  // Through a proxy the request line carries the absolute URL, and the login and password arrive
  // as a Basic Proxy-Authorization header.
  EXPECT_EQ(gateway.Requests()[0],
            "GET http://cddb.test/~cddb/cddb.cgi?cmd=motd+&hello=unknown+unknown.com+kv-cdplayer+2.1&proto=1 "
            "HTTP/1.0\r\nProxy-Authorization: Basic dTpw\r\n\r\n\n");

  // With a sink of its own for the notes, the answer sink gets the server's bytes alone.
  std::string answer, notes;
  EXPECT_TRUE(RunServerTest(
      http, "cddb.test", [&](std::string_view s) { answer += s; }, [&](std::string_view s) { notes += s; }));
  // The server's status line marks the split: everything before it is the worker's own notes.
  const std::size_t answerStart = expected.find("HTTP/1.0 200 OK");
  EXPECT_EQ(answer, expected.substr(answerStart));
  EXPECT_EQ(notes, expected.substr(0, answerStart));
}

TEST(ServerTestTest, UnreachableServer) {
  net::HttpOptions http;
  http.proxy = {true, "127.0.0.1", test::ClosedPort()};
  std::string text;
  EXPECT_FALSE(RunServerTest(http, "cddb.test", [&](std::string_view s) { text += s; }));
  // Only the text after the first "..." is compared, because the text before it contains the
  // closed port's number.
  EXPECT_EQ(text.substr(text.find("...") + 3), "\r\nUnable to connect using HTTP.\r\n\r\n");

  text.clear();
  http.proxy.useProxy = false;
  EXPECT_FALSE(RunServerTest(http, "no-such-host.invalid", [&](std::string_view s) { text += s; }));
  EXPECT_EQ(text, "Connecting to CDDB server no-such-host.invalid using HTTP, port 80...\r\n"
                  "Unable to connect using HTTP.\r\n\r\n");
  // The heading is "Server " followed by the host name in capitals.
  EXPECT_EQ(ServerTestHeading("gnudb.gnudb.org"), "Server GNUDB.GNUDB.ORG");
}

TEST(ServerTestTest, HostWithALineBreakIsNeverSent) {
  test::CddbGateway gateway;
  ASSERT_TRUE(gateway.Start());
  const net::HttpOptions http = test::ThroughGateway(gateway).http;
  std::string text;
  // A line break in the host is refused before connecting: false comes back, no "Connected" note
  // is written and the gateway records no request.
  EXPECT_FALSE(RunServerTest(http, "cddb.test\nX: 1", [&](std::string_view s) { text += s; }));
  EXPECT_NE(text.find("Unable to connect using HTTP.\r\n\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Connected"), std::string::npos);
  EXPECT_TRUE(gateway.Requests().empty());
}

TEST(ServerTestTest, EndlessAnswerStopsAtTheCap) {
  test::CddbGateway gateway;
  ASSERT_TRUE(gateway.Start({"endless-body"}));
  net::HttpOptions http = test::ThroughGateway(gateway).http;
  http.limits.maxAnswerBytes = 100000;
  std::size_t received = 0;
  std::size_t largest = 0;
  EXPECT_TRUE(RunServerTest(http, "cddb.test", [&](std::string_view s) {
    received += s.size();
    largest = std::max(largest, s.size());
  }));
  EXPECT_GE(received, 100000u);
  // Reading stops once 100000 bytes have arrived and may overshoot by the last chunk of at most
  // 4090 bytes; the extra 200 leaves room for the notes, which share this sink.
  EXPECT_LT(received, 100000u + 4090u + 200u);
  EXPECT_LE(largest, 4090u);
}

}  // namespace
}  // namespace kv::cddb
