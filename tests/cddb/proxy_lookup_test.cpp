// Whole lookups through a real proxy (tinyproxy) to our gateway, with and without authentication.
// tinyproxy reaches the gateway because the site names its port ("127.0.0.1:PORT").

#include <gtest/gtest.h>

#include "tests/cddb/cddb_test_util.h"
#include "tests/net/tinyproxy.h"

namespace kv::cddb {
namespace {

class FirstChooser : public MatchChooser {
 public:
  std::string Choose(const std::vector<std::string>& lines) override { return lines.size() > 1 ? lines[1] : ""; }
};

CddbServer Through(const test::TinyProxy& proxy, const test::CddbGateway& gateway, const std::string& login,
                   const std::string& password) {
  CddbServer s;
  s.site = gateway.HostWithPort();
  s.http.proxy = {true, "127.0.0.1", proxy.Port(), !login.empty(), login, password};
  s.http.limits.idleTimeout = std::chrono::seconds(10);
  return s;
}

struct Fixture {
  Fixture() {
    test::FillDisc(disc, {150, 14287}, 30150);
    gateway.AddEntry("rock", test::IdText(disc.CddbId),
                     test::Entry({150, 14287}, 402, "DTITLE=Proxied / Disc\nTTITLE0=a\nTTITLE1=b\n"));
  }
  db::CDisqueObject disc;
  test::CddbGateway gateway;
};

TEST(ProxyLookupTest, AuthenticatingProxy) {
  Fixture f;
  ASSERT_TRUE(f.gateway.Start());
  test::TinyProxy proxy("jane", "s3cret");
  ASSERT_TRUE(proxy.Running()) << proxy.Log();
  FirstChooser chooser;

  // Without credentials the proxy's page comes back; its lines end in LF alone, so there is no
  // status line to read and the lookup fails as a connection problem would.
  EXPECT_EQ(CddbQueryDisc(f.disc, Through(proxy, f.gateway, "", ""), chooser), CddbQueryResult::Failed);
  EXPECT_EQ(CddbQueryDisc(f.disc, Through(proxy, f.gateway, "jane", "wrong"), chooser), CddbQueryResult::Failed);
  EXPECT_TRUE(f.gateway.Requests().empty());
  EXPECT_TRUE(f.disc.Artist.empty());

  EXPECT_EQ(CddbQueryDisc(f.disc, Through(proxy, f.gateway, "jane", "s3cret"), chooser), CddbQueryResult::Success)
      << proxy.Log();
  EXPECT_EQ(f.disc.Artist, "Proxied");
  EXPECT_EQ(f.disc.Tracks[1].Title, "b");
  EXPECT_EQ(f.disc.CddbServer, f.gateway.HostWithPort());
  ASSERT_EQ(f.gateway.Requests().size(), 2u);
  EXPECT_EQ(f.gateway.Requests()[1].find("Authorization"), std::string::npos);
}

TEST(ProxyLookupTest, OpenProxy) {
  Fixture f;
  ASSERT_TRUE(f.gateway.Start());
  test::TinyProxy proxy;
  ASSERT_TRUE(proxy.Running()) << proxy.Log();
  FirstChooser chooser;
  EXPECT_EQ(CddbQueryDisc(f.disc, Through(proxy, f.gateway, "", ""), chooser), CddbQueryResult::Success);
  EXPECT_EQ(f.disc.Title, "Disc");
}

}  // namespace
}  // namespace kv::cddb
