// The limit of a whole lookup against a server on 127.0.0.1 that sends its answers a byte at a time:
// each answer alone comes within the limit, both together do not.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/cddb/cddb_query.h"
#include "player/cddb/lookup_deadline.h"
#include "player/cddb/lookup_worker.h"
#include "tests/cddb/cddb_test_util.h"
#include "tests/net/loopback_server.h"

namespace kv::cddb {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

const std::string kQueryAnswer = "HTTP/1.0 200 OK\r\n\r\n200 rock 0c016602 The artist / The title\r\n";
// Up to the "." that ends it (a client reads nothing after it), so the last byte sent is its end.
const std::string kReadAnswer =
    "HTTP/1.0 200 OK\r\n\r\n210 rock 0c016602\r\n# xmcd\r\nDTITLE=The artist / The title\r\nTTITLE0=One\r\n"
    "TTITLE1=Two\r\n.";

// A pause between bytes that spreads `answer` over `spread`.
std::chrono::milliseconds Pace(const std::string& answer, std::chrono::milliseconds spread) {
  return spread / static_cast<int>(answer.size());
}

TEST(LookupLimitTest, TrickledAnswersEndTheLookupAtItsLimit) {
  struct Case {
    const char* what;
    std::chrono::milliseconds limit;
    CddbQueryResult result;
    bool overLimit;
    int answersSent;
    const char* reason;
  } cases[] = {
      {"both answers take longer than the limit", 2500ms, CddbQueryResult::Failed, true, 1,
       "the read failed: the CDDB server did not answer within 2.5 s, the limit of one lookup"},
      {"a limit above both answers", 20000ms, CddbQueryResult::Success, false, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.Script({{kQueryAnswer, LoopbackServer::Reply::Then::Close, 0ms, Pace(kQueryAnswer, 1500ms)},
                   {kReadAnswer, LoopbackServer::Reply::Then::Close, 0ms, Pace(kReadAnswer, 1500ms)}});
    CddbServer site;
    site.site = "cddb.test";
    site.http.proxy.useProxy = true;
    site.http.proxy.address = "127.0.0.1";
    site.http.proxy.port = server.Port();
    site.http.limits.connectTimeout = 5s;
    site.http.limits.idleTimeout = 5s;  // never reached: a byte comes every few milliseconds
    site.lookupLimit = c.limit;

    db::CDisqueObject disc;
    test::FillDisc(disc, {150, 14287}, 30150);
    NthMatchChooser chooser(1);
    bool overLimit = false;
    std::string reason;
    CddbQueryHooks hooks;
    hooks.overLimit = &overLimit;
    hooks.failureReason = &reason;
    EXPECT_EQ(CddbQueryDisc(disc, site, chooser, hooks), c.result);
    EXPECT_EQ(overLimit, c.overLimit);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(server.Connections(), 2) << "the read was asked";
    // The server counts an answer just after its last byte went out, as the client reads it.
    for (int wait = 0; wait < 100 && server.RepliesSent() < c.answersSent; ++wait) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server.RepliesSent(), c.answersSent);
    EXPECT_EQ(disc.Title, c.result == CddbQueryResult::Success ? "The title" : "");
  }
}

// The user's choice among close matches is not the server's time: it does not count.
TEST(LookupLimitTest, TheUsersChoiceDoesNotCount) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listening());
  server.Script({{"HTTP/1.0 200 OK\r\n\r\n211 close matches\r\nrock 0c016602 The artist / The title\r\n"
                  "jazz 0c016602 Another / Disc\r\n.\r\n"},
                 {kReadAnswer}});
  CddbServer site;
  site.site = "cddb.test";
  site.http.proxy = {true, "127.0.0.1", server.Port()};
  site.lookupLimit = 1000ms;
  // A user who takes longer than the whole limit to choose.
  class SlowChooser : public MatchChooser {
   public:
    std::string Choose(const std::vector<std::string>& lines) override {
      std::this_thread::sleep_for(1500ms);
      return lines.at(1);
    }
  } chooser;
  db::CDisqueObject disc;
  test::FillDisc(disc, {150, 14287}, 30150);
  bool overLimit = false;
  CddbQueryHooks hooks;
  hooks.overLimit = &overLimit;
  EXPECT_EQ(CddbQueryDisc(disc, site, chooser, hooks), CddbQueryResult::Success);
  EXPECT_FALSE(overLimit);
  EXPECT_EQ(disc.Artist, "The artist");
}

// The player's lookup and the disc properties' one against a server that takes the connection
// and never answers: the error the user sees says the lookup's limit ended it. A failure of
// another kind says nothing of a limit.
TEST(LookupLimitTest, TheUserIsToldThatTheLimitEndedTheLookup) {
  const std::string connectError =
      "Error while connecting the CDDB server (cddb.test). Please check that you are connected to Internet.";
  const std::string overLimit =
      connectError + "\nThe query failed: the CDDB server did not answer within 0.3 s, the limit of one lookup.";
  struct Case {
    const char* what;
    bool silentServer;  // else nothing listens on the port
    const char* told;
  };
  const Case cases[] = {{"a server that never answers", true, overLimit.c_str()},
                        {"a refused connection", false, connectError.c_str()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = std::make_unique<LoopbackServer>();
    ASSERT_TRUE(server->Listening());
    server->Script({{"", LoopbackServer::Reply::Then::Hold}});
    CddbServer site;
    site.site = "cddb.test";
    site.http.proxy = {true, "127.0.0.1", server->Port()};
    site.http.limits.connectTimeout = 5s;
    site.http.limits.idleTimeout = 5s;
    site.lookupLimit = 300ms;
    if (!c.silentServer) server.reset();
    NthMatchChooser chooser(1);

    db::CDisqueObject disc;
    test::FillDisc(disc, {150, 14287}, 30150);
    std::string limitReason = "left from before";
    PlayerLookup player;
    player.disc = &disc;
    player.server = site;
    player.chooser = &chooser;
    player.minimum = 0ms;
    player.limitReason = &limitReason;
    platform::WorkerBlock playerBlock;
    RunPlayerLookup(playerBlock, player);
    EXPECT_EQ(playerBlock.result.load(), static_cast<int>(CddbQueryResult::Failed));
    EXPECT_EQ(LookupEndMessage(CddbQueryResult::Failed, site.site, limitReason).text, c.told) << "the player's";

    db::CDisqueObject copy;
    test::FillDisc(copy, {150, 14287}, 30150);
    bool ended = !c.silentServer;
    std::string reason;
    DialogLookup sheet;
    sheet.disc = &copy;
    sheet.server = site;
    sheet.chooser = &chooser;
    sheet.failureReason = &reason;
    sheet.overLimit = &ended;
    platform::WorkerBlock sheetBlock;
    RunDialogLookup(sheetBlock, sheet);
    EXPECT_EQ(sheetBlock.result.load(), static_cast<int>(CddbQueryResult::Failed));
    EXPECT_EQ(ended, c.silentServer);
    EXPECT_EQ(LookupEndMessage(CddbQueryResult::Failed, site.site, ended ? reason : std::string()).text, c.told)
        << "the disc properties'";
  }
}

TEST(LookupLimitTest, MessageNamesTheLimit) {
  EXPECT_EQ(LookupLimitMessage(kLookupLimit), "the CDDB server did not answer within 60 s, the limit of one lookup");
  EXPECT_EQ(LookupLimitMessage(2500ms), "the CDDB server did not answer within 2.5 s, the limit of one lookup");
}

}  // namespace
}  // namespace kv::cddb
