// Without a proxy an exchange goes to the host itself on port 80. These cases bind 127.0.0.1:80
// (the suite runs alone under its resource lock).

#include <gtest/gtest.h>

#include "player/net/http_client.h"
#include "tests/net/loopback_server.h"

namespace kv::net {
namespace {

TEST(DirectPort80Test, NoProxyMeansPort80AndNoAuthorisationHeader) {
  test::LoopbackServer server(80);
  if (!server.Listening()) GTEST_SKIP() << "port 80 is not available here";
  server.Script({{"HTTP/1.0 200 OK\r\n\r\n200 rock 0c016602 A / B\r\n"}});
  HttpOptions o;
  o.proxy.useAuthentication = true;  // switched on, but there is no proxy to give it to
  o.proxy.login = "jane";
  o.proxy.password = "secret";
  o.proxy.address = "127.0.0.1";
  o.proxy.port = 1;
  std::vector<std::string> lines;
  ASSERT_TRUE(HttpGetLines(o, "127.0.0.1", CddbCommand{"cddb query 0C016602 2 150 14287 400"}, lines));
  EXPECT_EQ(lines, std::vector<std::string>{"200 rock 0c016602 A / B"});
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET http://127.0.0.1/~cddb/cddb.cgi?cmd=cddb+query+0C016602+2+150+14287+400+&hello=unknown+"
            "unknown.com+kv-cdplayer+2.1&proto=1 HTTP/1.0\r\n\r\n\n");
}

}  // namespace
}  // namespace kv::net
