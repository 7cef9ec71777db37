// The sheet's steps that reach a CDDB server, against our gateway on 127.0.0.1 standing as the
// proxy (every request names its server in the URL, so nothing leaves this machine).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "player/app/player_core.h"
#include "player/app/player_database.h"
#include "player/cddb/match_chooser.h"
#include "player/dialogs/preferences/cddb_receiving_page.h"
#include "player/dialogs/preferences/site_box.h"
#include "player/playback/audio_sink.h"
#include "tests/cddb/gateway.h"
#include "tests/net/child_process.h"
#include "tests/net/loopback_server.h"
#include "tests/preferences_ui/preferences_fixture.h"

namespace kv::dialogs::test {
namespace {

std::string FirstLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

struct SheetNetworkTest : PreferencesTest {
  SheetNetworkTest() {
    // Stored: no proxy, another proxy host and port, an authentication of its own.
    session->Change([](settings::Settings& s) {
      s.useProxy = 0;
      s.proxyAddress = "proxy.stored.example";
      s.proxyPort = 3128;
      s.useProxyAuthentication = 0;
      s.proxyAuthenticationLogin = "stored-login";
      s.cddbSite = "cddb.example.org";
    });
  }
  // The page's proxy, typed but not confirmed: the gateway at `port`.
  static void TypeProxy(CddbReceivingPage& page, int port) {
    page.UseProxy().setChecked(true);
    page.ProxyHost().setText(QStringLiteral("127.0.0.1"));
    page.ProxyPort().setText(QString::number(port));
  }
  void ExpectStoredProxy() {
    const settings::Settings& s = session->Current();
    EXPECT_EQ(s.useProxy, 0);
    EXPECT_EQ(s.proxyAddress, "proxy.stored.example");
    EXPECT_EQ(s.proxyPort, 3128);
  }
  kv::test::CddbGateway gateway;
};

TEST_F(SheetNetworkTest, UpdateTheListUsesThePageProxyOnceAndCancelKeepsTheStoredOne) {
  ASSERT_TRUE(gateway.Start());
  auto sheet = Open(PreferencesPage::CddbReceiving);
  CddbReceivingPage& page = sheet->Receiving();
  ASSERT_EQ(page.Sites().count(), 1);  // the built-in site
  TypeProxy(page, gateway.Port());
  page.UpdateButton().click();  // returns once the worker has ended

  // Both lists came through the page's proxy, from the site-list host.
  const auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 2u) << gateway.Log();
  EXPECT_EQ(FirstLine(requests[0]).rfind("GET http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=sites+&", 0), 0u)
      << requests[0];
  EXPECT_EQ(FirstLine(requests[1]).rfind("GET http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=cddb+lscat+&", 0), 0u)
      << requests[1];
  EXPECT_TRUE(prompter.Calls().empty());
  // The list is the server's, refilled, with the address box's site selected; both are saved.
  ASSERT_EQ(page.Sites().count(), 2);
  EXPECT_EQ(page.Sites().HostAt(1), QStringLiteral("cddb.example.org"));
  EXPECT_EQ(page.Sites().DescriptionAt(1), QStringLiteral("Paris, France"));
  EXPECT_EQ(page.Sites().currentIndex(), 1);
  ASSERT_EQ(lists.Sites().size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(cddb::SitesFile()));
  EXPECT_TRUE(std::filesystem::exists(cddb::CategoriesFile()));
  EXPECT_TRUE(sheet->isEnabled());

  // The stored proxy was never touched, and Cancel keeps it so.
  ExpectStoredProxy();
  Cancel(*sheet);
  ExpectStoredProxy();
  EXPECT_EQ(cddb::LoadSites(cddb::SitesFile()).size(), 2u);  // the update itself stays
}

// While the server holds its answer, the user-interface thread goes on serving events (a timer
// fires), the sheet takes no input and shows the busy cursor; the answer then refills the list. Were
// the update run on the user-interface thread, the timer would first fire after the server gave up
// holding.
TEST_F(SheetNetworkTest, UpdateTheListRunsOffTheUiThreadWithTheSheetDisabledUntilTheAnswer) {
  // Both answers wait for `release` (10 s at most, so that a fault fails instead of hanging).
  std::atomic<bool> release{false};
  const std::string header = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  kv::test::LoopbackServer server;
  ASSERT_TRUE(server.Listening());
  server.Script({{header +
                      "210 OK, site information follows (until terminating `.')\r\n"
                      "gnudb.gnudb.org 80 N000.00 W000.00 Main site\r\n"
                      "cddb.example.org 80 N048.51 E002.21 Paris, France\r\n.\r\n",
                  kv::test::LoopbackServer::Reply::Then::Close, std::chrono::seconds(10), {}, &release},
                 {header + "210 Okay category list follows (until terminating `.')\r\nblues\r\nrock\r\n.\r\n",
                  kv::test::LoopbackServer::Reply::Then::Close, std::chrono::seconds(10), {}, &release}});
  auto sheet = Open(PreferencesPage::CddbReceiving);
  CddbReceivingPage& page = sheet->Receiving();
  TypeProxy(page, server.Port());

  struct WhileHeld {
    bool seen = false;
    bool sheetEnabled = true;
    bool updateEnabled = true;
    bool addressEnabled = true;
    bool tabsEnabled = true;
    bool busyCursor = false;
    int listed = -1;
  } held;
  int ticks = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (held.seen || server.Requests().empty()) return;
    held.seen = true;
    held.sheetEnabled = sheet->isEnabled();
    held.updateEnabled = page.UpdateButton().isEnabled();
    held.addressEnabled = page.Server().isEnabled();
    held.tabsEnabled = sheet->Tabs().isEnabled();
    held.busyCursor = QGuiApplication::overrideCursor() &&
                      QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    held.listed = page.Sites().count();
    release = true;
  });
  timer.start();
  page.UpdateButton().click();
  timer.stop();

  ASSERT_TRUE(held.seen) << "no event was served while the server held its answer (" << ticks << " ticks)";
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(FirstLine(server.Requests()[0]).rfind("GET http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=sites+&", 0), 0u);
  EXPECT_EQ(server.RepliesSent(), 2);
  EXPECT_FALSE(held.sheetEnabled);
  EXPECT_FALSE(held.updateEnabled);
  EXPECT_FALSE(held.addressEnabled);
  EXPECT_FALSE(held.tabsEnabled);
  EXPECT_TRUE(held.busyCursor);
  EXPECT_EQ(held.listed, 1);  // the old list until the answer
  // Then the list is the server's, the address box's site selected, and the sheet takes input again.
  EXPECT_TRUE(prompter.Calls().empty());
  ASSERT_EQ(page.Sites().count(), 2);
  EXPECT_EQ(page.Sites().HostAt(1), QStringLiteral("cddb.example.org"));
  EXPECT_EQ(page.Sites().currentIndex(), 1);
  EXPECT_TRUE(sheet->isEnabled());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ExpectStoredProxy();
}

TEST_F(SheetNetworkTest, TheServerTestGetsThePageProxyWithTheStoredAuthentication) {
  session->Change([](settings::Settings& s) {
    s.useProxyAuthentication = 1;
    s.proxyAuthenticationPassword = "stored-secret";
  });
  std::string testedHost;
  net::HttpOptions tested;
  context.testServer = [&](const std::string& host, const net::HttpOptions& http, QWidget*) {
    testedHost = host;
    tested = http;
  };
  auto sheet = Open(PreferencesPage::CddbReceiving);
  CddbReceivingPage& page = sheet->Receiving();
  TypeProxy(page, 8080);
  page.Login().setText(QStringLiteral("typed-login"));
  page.Server().setText(QStringLiteral("cddb.typed.example"));
  page.TestButton().click();
  EXPECT_EQ(testedHost, "cddb.typed.example");
  EXPECT_TRUE(tested.proxy.useProxy);
  EXPECT_EQ(tested.proxy.address, "127.0.0.1");
  EXPECT_EQ(tested.proxy.port, 8080);
  EXPECT_TRUE(tested.proxy.useAuthentication);
  EXPECT_EQ(tested.proxy.login, "stored-login");
  EXPECT_EQ(tested.proxy.password, "stored-secret");
  ExpectStoredProxy();
}

TEST_F(SheetNetworkTest, AServerNotReachedIsToldForEachListAndTheListStays) {
  auto sheet = Open(PreferencesPage::CddbReceiving);
  TypeProxy(sheet->Receiving(), kv::test::ClosedPort());
  sheet->Receiving().UpdateButton().click();
  const std::string told = "Unable to connect the CDDB server (gnudb.gnudb.org). Please verify your settings and try again.";
  EXPECT_EQ(prompter.Texts(kv::test::FakePrompter::Kind::Error), (std::vector<std::string>{told, told}));
  ASSERT_EQ(sheet->Receiving().Sites().count(), 1);
  EXPECT_EQ(sheet->Receiving().Sites().HostAt(0), QStringLiteral("gnudb.gnudb.org"));
  EXPECT_EQ(lists.Categories(), cddb::DefaultCategories());
  ExpectStoredProxy();
}

// The running player looks the next new disc up on the server OK stored, without a restart.
TEST_F(SheetNetworkTest, AChangedCddbSiteReachesTheNextAutomaticLookup) {
  ASSERT_TRUE(gateway.Start());
  session->Change([this](settings::Settings& s) {
    s.cddbAutoConnect = 1;
    s.cddbSite = "cddb.before.example";
    s.useProxy = 1;
    s.proxyAddress = "127.0.0.1";
    s.proxyPort = gateway.Port();
  });
  kv::test::ScratchDir dir;
  app::PlayerDatabase database{*session, prompter, [](const db::PackOutcome&) {}, dir.path()};
  ASSERT_TRUE(database.Open());
  app::testing::FakeSources sources;
  sources.drives = {{"/dev/sr0", std::nullopt}};
  app::testing::FakeView view;
  cddb::NthMatchChooser chooser{0};
  app::PlayerCore core(*session, &database, sources, playback::MakeNullSink(),
                       app::PlayerFrontEnd{view, prompter, chooser}, true, 1);
  std::string error;
  ASSERT_TRUE(core.Start({}, error)) << error;

  auto sheet = Open(PreferencesPage::CddbReceiving);
  sheet->Receiving().Server().setText(QStringLiteral("cddb.after.example"));
  ASSERT_TRUE(Ok(*sheet));
  EXPECT_EQ(session->Current().cddbSite, "cddb.after.example");

  sources.Last()->Insert(app::testing::Disc(4));
  ASSERT_TRUE(WaitUntil([&] {
    sources.Last()->AdvanceMilliseconds(100);
    core.Tick();
    return !gateway.Requests().empty();
  })) << gateway.Log();
  EXPECT_EQ(FirstLine(gateway.Requests()[0]).rfind("GET http://cddb.after.example/~cddb/cddb.cgi?cmd=cddb+query+", 0),
            0u)
      << gateway.Requests()[0];
  WaitUntil([&] {
    core.Tick();
    return !core.Engine().CddbLookupShown();
  });
}

}  // namespace
}  // namespace kv::dialogs::test
