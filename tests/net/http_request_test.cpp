#include "player/net/http_request.h"

#include <gtest/gtest.h>

namespace kv::net {
namespace {

ProxySettings Proxy(bool use, bool auth, std::string login = "user", std::string password = "pw") {
  ProxySettings p;
  p.useProxy = use;
  p.address = "proxy.example";
  p.port = 3128;
  p.useAuthentication = auth;
  p.login = std::move(login);
  p.password = std::move(password);
  return p;
}

TEST(HttpRequestTest, PathEncodesOnlySpaceAndPlus) {
  struct Case {
    const char* path;
    const char* onWire;
  } cases[] = {
      {"dir/file.txt", "dir/file.txt"},
      {"a b", "a+b"},
      {"a+b", "a%plus%b"},
      {"100% & a=b?c", "100%+&+a=b?c"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatPathRequest("www.example.com", c.path, Proxy(false, false)),
              std::string("GET http://www.example.com/") + c.onWire + " HTTP/1.0\r\n\r\n")
        << c.path;
}

TEST(HttpRequestTest, AuthorisationHeaderGoesOnlyToAnAuthenticatingProxy) {
  const std::string line = "GET http://h/p HTTP/1.0\r\n";
  EXPECT_EQ(FormatPathRequest("h", "p", Proxy(true, true)),
            line + "Proxy-Authorization: Basic dXNlcjpwdw==\r\n\r\n");
  // Not to the server itself, even with authentication switched on.
  EXPECT_EQ(FormatPathRequest("h", "p", Proxy(false, true)), line + "\r\n");
  EXPECT_EQ(FormatPathRequest("h", "p", Proxy(true, false)), line + "\r\n");
}

TEST(HttpRequestTest, EmptyCredentialsEncodeTheColonAlone) {
  EXPECT_EQ(FormatProxyAuthorisation("", ""), "Proxy-Authorization: Basic Og==\r\n");
  EXPECT_EQ(FormatProxyAuthorisation("Aladdin", "open sesame"),
            "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n");
}

TEST(HttpRequestTest, CddbRequestCarriesCommandAndHello) {
  HelloIdentity hello{"jane", "mail.example.org"};
  EXPECT_EQ(FormatCddbRequest("gnudb.gnudb.org", "cddb query 0C016602 2 150 14287 400", hello, Proxy(false, false)),
            "GET http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=cddb+query+0C016602+2+150+14287+400+"
            "&hello=jane+mail.example.org+kv-cdplayer+2.1&proto=1 HTTP/1.0\r\n\r\n");
  EXPECT_EQ(FormatCddbRequest("h", "motd", {}, Proxy(true, true, "u", "p")),
            "GET http://h/~cddb/cddb.cgi?cmd=motd+&hello=unknown+unknown.com+kv-cdplayer+2.1&proto=1 HTTP/1.0\r\n"
            "Proxy-Authorization: Basic dTpw\r\n\r\n");
}

TEST(HttpRequestTest, HelloSplitsTheEmailAtItsLastAt) {
  struct Case {
    const char* email;
    const char* user;
    const char* host;
  } cases[] = {
      {"jane@example.org", "jane", "example.org"},
      {"a@b@c.org", "a@b", "c.org"},
      {"nobody", "", ""},
      {"", "", ""},
      {"@host", "", "host"},
      {"user@", "user", ""},
  };
  for (const auto& c : cases) {
    const HelloIdentity h = HelloIdentity::FromEmail(c.email);
    EXPECT_EQ(h.user, c.user) << c.email;
    EXPECT_EQ(h.host, c.host) << c.email;
  }
  EXPECT_NE(FormatCddbRequest("h", "motd", HelloIdentity::FromEmail("@host"), {}).find("hello=unknown+host+"),
            std::string::npos);
}

}  // namespace
}  // namespace kv::net
