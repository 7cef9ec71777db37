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

TEST(HttpRequestTest, HostThatCannotStandInARequestLineIsRefused) {
  // A site host comes from a server's answer: a line break or a space in it would change the request.
  const char* refused[] = {"", "evil.example\nX-Injected: 1", "a b", "host\r", "tab\there", "del\x7f", "nul"};
  std::string withNul = "host";
  withNul += '\0';
  for (std::string host : refused) {
    if (host == "nul") host = withNul;
    EXPECT_FALSE(IsUsableHost(host)) << host;
    EXPECT_EQ(FormatCddbRequest(host, "motd", {}, Proxy(true, true, "u", "p")), "") << host;
    EXPECT_EQ(FormatPathRequest(host, "~cddb/sites", Proxy(false, false)), "") << host;
  }
  for (const char* host : {"gnudb.gnudb.org", "127.0.0.1", "[::1]", "h:8080", "caf\xe9.example"}) {
    EXPECT_TRUE(IsUsableHost(host)) << host;
    EXPECT_NE(FormatCddbRequest(host, "motd", {}, Proxy(false, false)), "") << host;
  }
}

TEST(HttpRequestTest, HelloWordsFromTheEmailParts) {
  // The parts as the settings split "Email" at its last "@"; an empty part takes its stand-in.
  struct Case {
    const char* user;
    const char* host;
    const char* hello;
  } cases[] = {
      {"jane", "example.org", "hello=jane+example.org+kv-cdplayer"},
      {"a@b", "c.org", "hello=a@b+c.org+kv-cdplayer"},
      {"", "", "hello=unknown+unknown.com+kv-cdplayer"},
      {"", "host", "hello=unknown+host+kv-cdplayer"},
      {"user", "", "hello=user+unknown.com+kv-cdplayer"},
  };
  for (const auto& c : cases)
    EXPECT_NE(FormatCddbRequest("h", "motd", HelloIdentity{c.user, c.host}, {}).find(c.hello), std::string::npos)
        << c.user << "@" << c.host;
}

}  // namespace
}  // namespace kv::net
