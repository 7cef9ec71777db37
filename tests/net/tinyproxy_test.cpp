// Exchanges through a real proxy (tinyproxy) with basic authentication. tinyproxy rewrites the
// request line and drops the authorisation header before it reaches the target, so these cases
// check results and what arrived, not bytes.

#include <gtest/gtest.h>

#include "player/net/http_client.h"
#include "tests/net/loopback_server.h"
#include "tests/net/tinyproxy.h"

namespace kv::net {
namespace {

HttpOptions Through(const test::TinyProxy& proxy, const std::string& login, const std::string& password) {
  HttpOptions o;
  o.proxy.useProxy = true;
  o.proxy.address = "127.0.0.1";
  o.proxy.port = proxy.Port();
  o.proxy.useAuthentication = !login.empty();
  o.proxy.login = login;
  o.proxy.password = password;
  o.limits.idleTimeout = std::chrono::seconds(10);
  return o;
}

TEST(TinyProxyTest, AuthenticatedRequestsReachTheServer) {
  test::TinyProxy proxy("jane", "open-s3same");
  ASSERT_TRUE(proxy.Running()) << proxy.Log();
  test::LoopbackServer target;
  target.Script({{"HTTP/1.0 200 OK\r\n\r\n210 ok\r\nrock\r\njazz\r\n.\r\n"}});
  const std::string host = "127.0.0.1:" + std::to_string(target.Port());

  std::vector<std::string> lines;
  ASSERT_TRUE(HttpGetLines(Through(proxy, "jane", "open-s3same"), host, CddbCommand{"cddb lscat"}, lines))
      << proxy.Log();
  EXPECT_EQ(lines, (std::vector<std::string>{"210 ok", "rock", "jazz"}));
  ASSERT_EQ(target.Requests().size(), 1u);
  const std::string seen = target.Requests()[0];
  EXPECT_NE(seen.find("cmd=cddb+lscat+&hello=unknown+unknown.com+kv-cdplayer+2.1&proto=1"), std::string::npos)
      << seen;
  EXPECT_EQ(seen.find("Authorization"), std::string::npos) << "the proxy keeps the credentials";
}

TEST(TinyProxyTest, MissingOrWrongCredentialsNeverReachTheServer) {
  test::TinyProxy proxy("jane", "open-s3same");
  ASSERT_TRUE(proxy.Running()) << proxy.Log();
  test::LoopbackServer target;
  target.Script({{"HTTP/1.0 200 OK\r\n\r\n200 should not be seen\r\n"}});
  const std::string host = "127.0.0.1:" + std::to_string(target.Port());
  struct Case {
    const char* login;
    const char* password;
    const char* status;
  } cases[] = {{"", "", "407"}, {"jane", "wrong", "401"}};
  for (const auto& c : cases) {
    std::string body;
    // The proxy's HTML page is read as a one-line answer: its first line, the XML declaration.
    ASSERT_TRUE(HttpTransact(Through(proxy, c.login, c.password), host, CddbCommand{"motd"}, body)) << c.status;
    EXPECT_EQ(body, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>") << c.status;
    // Its lines end in LF alone, so no line is taken from it.
    std::vector<std::string> lines;
    ASSERT_TRUE(HttpGetLines(Through(proxy, c.login, c.password), host, CddbCommand{"motd"}, lines));
    EXPECT_TRUE(lines.empty());
  }
  EXPECT_EQ(target.Connections(), 0);
}

}  // namespace
}  // namespace kv::net
