// A lookup straight to the server on port 80 (no proxy): the gateway listens on 127.0.0.1:80 and
// sees exactly what a CDDB server would. The suite runs alone under its resource lock.

#include <gtest/gtest.h>

#include "tests/cddb/cddb_test_util.h"

namespace kv::cddb {
namespace {

class FirstChooser : public MatchChooser {
 public:
  std::string Choose(const std::vector<std::string>& lines) override { return lines.size() > 1 ? lines[1] : ""; }
};

TEST(DirectLookupTest, Port80WithoutProxyAndWithoutCredentials) {
  db::CDisqueObject disc;
  test::FillDisc(disc, {150, 14287}, 30150);
  test::CddbGateway gateway;
  gateway.AddEntry("rock", test::IdText(disc.CddbId), test::Entry({150, 14287}, 402, "DTITLE=Direct / Hit\n"));
  if (!gateway.Start({}, 80)) GTEST_SKIP() << "port 80 is not available here: " << gateway.Log();
  CddbServer server;
  server.site = "127.0.0.1";
  // Authentication on, proxy off: the credentials stay home.
  server.http.proxy = {false, "proxy.invalid", 3128, true, "jane", "secret"};
  FirstChooser chooser;
  ASSERT_EQ(CddbQueryDisc(disc, server, chooser), CddbQueryResult::Success) << gateway.Log();
  EXPECT_EQ(disc.Artist, "Direct");
  char upper[16];
  std::snprintf(upper, sizeof upper, "%08X", static_cast<std::uint32_t>(disc.CddbId));
  const auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1], std::string("GET http://127.0.0.1/~cddb/cddb.cgi?cmd=cddb+read+rock+") + upper +
                             "+&hello=unknown+unknown.com+kv-cdplayer+2.1&proto=1 HTTP/1.0\r\n\r\n\n");
}

}  // namespace
}  // namespace kv::cddb
