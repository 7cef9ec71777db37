// The batch query over a real database in a scratch folder, against our gateway script or a
// scripted server that stops answering.

#include "player/cddb/batch_query.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tests/cddb/cddb_test_util.h"
#include "tests/net/loopback_server.h"

namespace kv::cddb {
namespace {

using namespace std::chrono_literals;

// A clock whose Sleep only records the durations asked for, so a test can check the pauses between
// lookups without waiting.
class RecordingClock : public WorkerClock {
 public:
  void Sleep(std::chrono::milliseconds d) override { sleeps.push_back(d); }
  std::vector<std::chrono::milliseconds> sleeps;
};

// Three blank discs (A, B, C), one titled disc and one without a CDDB id.
struct BlankDatabase {
  // Stores three blank discs with different offsets and lead-outs, so each gets its own CDDB id.
  // It also stores a disc whose first track has a title, and one with internal id 77 but no CDDB
  // id. Only the first three are meant to be looked up.
  BlankDatabase() : database(dir.path()) {
    EXPECT_TRUE(database.Open());
    Store({150, 14287}, 30150, "", &idA);
    Store({150, 20000, 40000}, 60000, "", &idB);
    Store({150, 11000, 20000, 30000}, 50000, "", &idC);
    Store({150, 30000}, 45000, "Has a title", nullptr);
    db::CDisqueObject noId;
    noId.InternalId = 77;
    noId.SaveWhenModified = 0;
    noId.Tracks.resize(1);
    EXPECT_TRUE(database.SaveToDatabase(noId));
  }
  // The disc's CDDB id is copied out after the save, and only when the caller passes somewhere to
  // keep it.
  void Store(std::vector<std::int32_t> offsets, std::int32_t leadOut, const std::string& title, std::int32_t* id) {
    db::CDisqueObject disc;
    disc.SaveWhenModified = 0;
    test::FillDisc(disc, std::move(offsets), leadOut);
    disc.Tracks[0].Title = title;
    EXPECT_TRUE(database.SaveToDatabase(disc));
    if (id) *id = disc.CddbId;
  }
  // The blank discs in the order the run asks for them (the index order).
  std::vector<std::int32_t> BlankInRunOrder() {
    // Walks the index in its own order, which need not match the order of storing, and keeps only
    // the three blank ids.
    std::vector<std::int32_t> ids;
    const db::DiscIndex& index = database.Index();
    for (std::size_t i = 0; i < index.Count(); ++i) {
      const std::int32_t id = index.ViewAt(i).CddbId;
      if (id == idA || id == idB || id == idC) ids.push_back(id);
    }
    return ids;
  }
  // A failed load is reported through the EXPECT, but the object is still returned to the caller.
  std::unique_ptr<db::CDisqueObject> Load(std::int32_t cddbId) {
    auto disc = std::make_unique<db::CDisqueObject>();
    disc->SaveWhenModified = 0;
    disc->CddbId = cddbId;
    EXPECT_TRUE(database.LoadFromDatabase(*disc));
    return disc;
  }
  test::ScratchDir dir;
  db::Database database;
  db::DatabaseOwner owner{database};  // the batch's way in
  std::int32_t idA = 0, idB = 0, idC = 0;
};

class FirstChooser : public MatchChooser {
 public:
  // Returns lines[1] when there is more than one line, else an empty string. An empty answer
  // counts as a skipped choice, as ChoiceIsHandedToTheDialog shows.
  std::string Choose(const std::vector<std::string>& lines) override { return lines.size() > 1 ? lines[1] : ""; }
};

// One run against a scripted CDDB server, reached as the proxy on 127.0.0.1; the first of close
// matches is taken.
struct ProxiedRun {
  // The whole batch runs inside the constructor and blocks until it ends. Every HTTP request goes
  // to the loopback server as proxy, and the 5 s idle timeout bounds the wait on a server that
  // stops answering.
  ProxiedRun(BlankDatabase& data, const test::LoopbackServer& proxy) {
    CddbServer server;
    server.site = "cddb.test";
    server.http.proxy = {true, "127.0.0.1", proxy.Port()};
    server.http.limits.idleTimeout = 5s;
    RunBatchQuery(block, BatchQuery{&data.owner, server, &chooser, &clock}, counters);
  }
  FirstChooser chooser;
  RecordingClock clock;
  platform::WorkerBlock block;
  BatchCounters counters;
};

// While a batch runs, the player's automatic lookup sees a lookup in progress.
TEST(BatchQueryTest, CountsAsALookupInProgressWhileItRuns) {
  BlankDatabase data;
  test::CddbGateway gateway;
  ASSERT_TRUE(gateway.Start());
  class CountingClock : public WorkerClock {
   public:
    // Each pause samples the shared count of lookups in progress. It must read 1 during the run
    // and 0 before and after it, so the batch registers itself for the run and unregisters when it
    // finishes.
    void Sleep(std::chrono::milliseconds) override { seen.push_back(LookupsInProgress()); }
    std::vector<int> seen;
  } clock;
  FirstChooser chooser;
  BatchQuery work{&data.owner, test::ThroughGateway(gateway), &chooser, &clock};
  platform::WorkerBlock block;
  BatchCounters counters;
  EXPECT_EQ(LookupsInProgress(), 0);
  RunBatchQuery(block, work, counters);
  ASSERT_FALSE(clock.seen.empty());
  for (int count : clock.seen) EXPECT_EQ(count, 1);
  EXPECT_EQ(LookupsInProgress(), 0);
}

TEST(BatchQueryTest, ThreeBlankDiscsOneFoundTwoNotFound) {
  BlankDatabase data;
  test::CddbGateway gateway;
  // Only disc A has an entry on the gateway; B and C get no match.
  gateway.AddEntry("rock", test::IdText(data.idA),
                   test::Entry({150, 14287}, 402, "DTITLE=Found Artist / Found Title\nTTITLE0=One\nTTITLE1=Two\n"));
  ASSERT_TRUE(gateway.Start());
  FirstChooser chooser;
  RecordingClock clock;
  BatchQuery work{&data.owner, test::ThroughGateway(gateway), &chooser, &clock};
  platform::WorkerBlock block;
  BatchCounters counters;
  RunBatchQuery(block, work, counters);

  EXPECT_EQ(block.result.load(), kBatchSuccess) << gateway.Log();
  // found is 3 although only A matched, while updated (1) and notFound (2) split the outcomes of
  // the three discs.
  EXPECT_EQ(counters.found.load(), 3);
  EXPECT_EQ(counters.updated.load(), 1);
  EXPECT_EQ(counters.notFound.load(), 2);
  EXPECT_EQ(counters.step.load(), static_cast<int>(BatchStep::Finished));
  EXPECT_EQ(block.progress.load(), 100);
  // Exactly one 500 ms pause is recorded over the three lookups.
  EXPECT_EQ(clock.sleeps, std::vector<std::chrono::milliseconds>{500ms});
  EXPECT_EQ(BatchResultLines(block.result, counters),
            (std::vector<std::string>{"Batch CDDB Query successfully completed.", "1 Disc(s) updated, 2 not found."}));
  // Three queries and one read: the titled disc and the disc without id were never asked for.
  EXPECT_EQ(gateway.Requests().size(), 4u);

  const auto a = data.Load(data.idA);
  EXPECT_EQ(a->Artist, "Found Artist");
  EXPECT_EQ(a->Title, "Found Title");
  EXPECT_EQ(a->Tracks[1].Title, "Two");
  EXPECT_EQ(a->Category, "rock");
  // The entry's category and the server's site name are stored with the disc.
  EXPECT_EQ(a->CddbServer, "cddb.test");
  EXPECT_TRUE(IsBlankDisc(*data.Load(data.idB)));
  EXPECT_TRUE(IsBlankDisc(*data.Load(data.idC)));
}

TEST(BatchQueryTest, ServerGoneAtTheThirdDiscStopsWithTheErrorLines) {
  BlankDatabase data;
  test::LoopbackServer proxy;
  const std::string entry =
      "HTTP/1.0 200 OK\r\n\r\n210 rock 0000abcd CD database entry follows\r\n# xmcd\r\nDTITLE=Some / Disc\r\n"
      "TTITLE0=First\r\n.\r\n";
  // The proxy answers four connections in order: a match and an entry for the first disc, no match
  // for the second, and an empty reply for the third.
  proxy.Script({{"HTTP/1.0 200 OK\r\n\r\n200 rock 0000abcd Some / Disc\r\n"},
                {entry},
                {"HTTP/1.0 200 OK\r\n\r\n202 No match found\r\n"},
                {""}});
  ProxiedRun run(data, proxy);
  platform::WorkerBlock& block = run.block;
  BatchCounters& counters = run.counters;
  RecordingClock& clock = run.clock;

  // The run fails at the third disc. The counters keep the first two outcomes, the step stays at
  // Querying, no pause was recorded, and failedDisc names the third blank disc in index order.
  EXPECT_EQ(block.result.load(), kBatchFailed);
  EXPECT_EQ(counters.updated.load(), 1);
  EXPECT_EQ(counters.notFound.load(), 1);
  EXPECT_EQ(proxy.Connections(), 4);
  EXPECT_EQ(counters.step.load(), static_cast<int>(BatchStep::Querying));
  EXPECT_TRUE(clock.sleeps.empty());
  const auto lines = BatchResultLines(block.result, counters);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Error While Performing Batch CDDB Query (see below)");
  EXPECT_EQ(counters.failure.load(), BatchFailure::Connection);
  EXPECT_EQ(counters.failedDisc.load(), data.BlankInRunOrder()[2]);
  EXPECT_EQ(lines[1],
            "Unable to reach the CDDB server or read its whole answer. Please check your connection and try again.");
  int titled = 0;
  // Exactly one of the three discs got titles: the one matched before the failure.
  for (const auto id : {data.idA, data.idB, data.idC}) titled += IsBlankDisc(*data.Load(id)) ? 0 : 1;
  EXPECT_EQ(titled, 1);
}

// The server answers, but with nothing the lookup can use: that is a failure of the run (result 1,
// the error lines naming the disc, then what the server answered), not a disc "not found". The
// first disc, found before, stays stored; the third is never asked for.
TEST(BatchQueryTest, AnswerWithoutUsableLineStopsTheRunAsAFailure) {
  const std::string ok = "HTTP/1.0 200 OK\r\n\r\n";
  const std::string matchFirst = ok + "200 rock 0000abcd Some / Disc\r\n";
  const std::string entryFirst =
      ok + "210 rock 0000abcd CD database entry follows\r\n# xmcd\r\nDTITLE=Some / Disc\r\nTTITLE0=First\r\n.\r\n";
  const std::string matchSecond = ok + "200 jazz 0000beef Other / Disc\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> answersForSecond;  // after the first disc's query and read
    BatchFailure failure;
    const char* serverSaid;  // the line under the error line that tells what the server answered
  };
  // Each case scripts only the second disc's exchange, after a good first disc. The cases cover
  // unusable query answers, unusable read answers, and answers cut off before their status line.
  // Answer failures add a line quoting what the server said; connection failures add none.
  const Case cases[] = {
      {"query answer with only an empty line", {ok + "\r\n"}, BatchFailure::Answer,
       "The answer to the query is empty or no CDDB answer at all."},
      {"query answer with only a dot line", {ok + ".\r\n"}, BatchFailure::Answer,
       "The answer to the query is empty or no CDDB answer at all."},
      {"match line without category and id", {ok + "200 \r\n"}, BatchFailure::Answer,
       "The server's match \"\" is not understood."},
      {"match line without an id", {ok + "200 rock\r\n"}, BatchFailure::Answer,
       "The server's match \"rock\" is not understood."},
      {"read answer with only an empty line", {matchSecond, ok + "\r\n"}, BatchFailure::Answer,
       "The answer to the read is empty or no CDDB answer at all."},
      {"read answer with a server error", {matchSecond, ok + "402 Server error\r\n"}, BatchFailure::Answer,
       "The read is not understood: the server answered \"402 Server error\"."},
      {"read answer with a damaged entry", {matchSecond, ok + "403 Database entry is corrupt\r\n"},
       BatchFailure::Answer, "The read is not understood: the server answered \"403 Database entry is corrupt\"."},
      {"read answer that is not an entry", {matchSecond, ok + "200 jazz 0000beef Other / Disc\r\n"},
       BatchFailure::Answer, "The read is not understood: the server answered \"200 jazz 0000beef Other / Disc\"."},
      // An answer that ends before its status line is broken off: the exchange failed.
      {"query answer broken off", {ok}, BatchFailure::Connection, nullptr},
      {"read answer broken off", {matchSecond, ok + "210 jazz 0000beef CD database entry follows\r\n# xmcd\r\n"},
       BatchFailure::Connection, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlankDatabase data;
    test::LoopbackServer proxy;
    const std::vector<std::int32_t> order = data.BlankInRunOrder();
    ASSERT_EQ(order.size(), 3u);
    // A fresh database and proxy for each case; the first disc always gets a match and an entry.
    std::vector<test::LoopbackServer::Reply> script = {{matchFirst}, {entryFirst}};
    for (const std::string& answer : c.answersForSecond) script.push_back({answer});
    proxy.Script(script);
    ProxiedRun run(data, proxy);
    const platform::WorkerBlock& block = run.block;
    const BatchCounters& counters = run.counters;

    EXPECT_EQ(block.result.load(), kBatchFailed);
    EXPECT_EQ(counters.failure.load(), c.failure);
    EXPECT_EQ(counters.failedDisc.load(), order[1]);
    EXPECT_EQ(counters.updated.load(), 1);
    EXPECT_EQ(counters.notFound.load(), 0);
    // One connection per scripted reply shows that no request followed the failing exchange, so
    // the third disc was never asked for.
    EXPECT_EQ(proxy.Connections(), static_cast<int>(script.size()));
    EXPECT_TRUE(run.clock.sleeps.empty());
    // The expected line prints the failed disc's id as eight upper-case hex digits; an id of
    // 0xABCD would appear as 0000ABCD.
    char unusable[160];
    std::snprintf(unusable, sizeof unusable,
                  "The CDDB server answered without a usable entry for disc %08X. Please try again later.",
                  static_cast<std::uint32_t>(order[1]));
    const std::string secondLine =
        c.failure == BatchFailure::Answer
            ? std::string(unusable)
            : "Unable to reach the CDDB server or read its whole answer. Please check your connection and try again.";
    std::vector<std::string> lines = {"Error While Performing Batch CDDB Query (see below)", secondLine};
    if (c.serverSaid) lines.push_back(c.serverSaid);
    EXPECT_EQ(BatchResultLines(block.result, counters), lines);
    EXPECT_EQ(data.Load(order[0])->Tracks[0].Title, "First");
    EXPECT_TRUE(IsBlankDisc(*data.Load(order[1])));
    EXPECT_TRUE(IsBlankDisc(*data.Load(order[2])));
  }
}

TEST(BatchQueryTest, NothingBlankStoppedAndUnknownResults) {
  {
    // An empty database leaves nothing to look up, so the run succeeds. Because the proxy points
    // at a closed port, success also shows that no request was made.
    test::ScratchDir dir;
    db::Database database(dir.path());
    ASSERT_TRUE(database.Open());
    db::DatabaseOwner owner(database);
    FirstChooser chooser;
    platform::WorkerBlock block;
    BatchCounters counters;
    CddbServer unreachable;
    unreachable.site = "cddb.test";
    unreachable.http.proxy = {true, "127.0.0.1", test::ClosedPort()};
    RunBatchQuery(block, BatchQuery{&owner, unreachable, &chooser}, counters);
    EXPECT_EQ(block.result.load(), kBatchSuccess);
    EXPECT_EQ(BatchResultLines(block.result, counters),
              std::vector<std::string>{"No Disc to Process. Your Database is Up to Date."});
  }
  {
    BlankDatabase data;
    FirstChooser chooser;
    platform::WorkerBlock block;
    // With cancel set before the run starts, the batch stops at once with kBatchStopped, and the
    // empty CddbServer is never contacted.
    block.cancel = true;
    BatchCounters counters;
    RunBatchQuery(block, BatchQuery{&data.owner, CddbServer{}, &chooser}, counters);
    EXPECT_EQ(block.result.load(), kBatchStopped);
    EXPECT_EQ(BatchResultLines(block.result, counters),
              std::vector<std::string>{"Batch CDDB Query Interrupted by User"});
  }
  BatchCounters none;
  // 4 is not one of the named results, so the second line is the generic error.
  EXPECT_EQ(BatchResultLines(4, none)[1], "Unknown Error. Please check your connection and try again.");
}

// The first blank disc's entry is held back by the server while the player stores titles for that
// disc (or deletes it): what the player stored stays; the batch fills only a disc still blank. The
// first case, where the player does nothing, shows the entry would have been stored.
TEST(BatchQueryTest, ADiscThePlayerChangesDuringTheExchangeKeepsWhatThePlayerStored) {
  enum class Player { Nothing, StoresTitles, StoresTextsButNoTrackTitle, DeletesTheDisc };
  struct Case {
    const char* what;
    Player player;
    int updated, kept, notFound;
  };
  // Titles stored by the player make the batch keep the disc (kept 1, updated 0). A year alone
  // leaves the disc blank, so the batch fills it. A deleted disc is not written back and counts as
  // not found, which makes 3.
  const Case cases[] = {
      {"the player does nothing", Player::Nothing, 1, 0, 2},
      {"the player stores titles", Player::StoresTitles, 0, 1, 2},
      {"the player stores a year, the disc still blank", Player::StoresTextsButNoTrackTitle, 1, 0, 2},
      {"the player deletes the disc", Player::DeletesTheDisc, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlankDatabase data;
    const std::int32_t first = data.BlankInRunOrder()[0];
    test::LoopbackServer proxy;
    std::atomic<bool> release{false};
    // The entry reply is held until release is set, for at most 20 s, so the test can change the
    // disc between the batch's read request and its answer.
    test::LoopbackServer::Reply entry{
        "HTTP/1.0 200 OK\r\n\r\n210 rock 0000abcd CD database entry follows\r\n# xmcd\r\n"
        "DTITLE=Batch Artist / Batch Title\r\nTTITLE0=From the batch\r\n.\r\n"};
    entry.delay = 20s;  // the most it waits for the release
    entry.release = &release;
    proxy.Script({{"HTTP/1.0 200 OK\r\n\r\n200 rock 0000abcd Batch Artist / Batch Title\r\n"},
                  entry,
                  {"HTTP/1.0 200 OK\r\n\r\n202 No match found\r\n"}});
    std::unique_ptr<ProxiedRun> run;
    // The batch runs on its own thread because constructing a ProxiedRun blocks until the run
    // ends.
    std::thread worker([&] { run = std::make_unique<ProxiedRun>(data, proxy); });
    // The read of the first disc is asked: the batch listed the disc and waits for its entry.
    for (int i = 0; i < 2000 && proxy.Requests().size() < 2; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(proxy.Requests().size(), 2u);
    EXPECT_NE(proxy.Requests()[1].find("cddb+read+rock+0000ABCD"), std::string::npos);
    std::int32_t internalId = 0;
    if (c.player != Player::Nothing) {
      auto disc = data.Load(first);
      internalId = disc->InternalId;
      if (c.player == Player::StoresTitles) {
        disc->Title = "Player Title";
        disc->Tracks[1].Title = "From the player";
      } else if (c.player == Player::StoresTextsButNoTrackTitle) {
        disc->Year = "1999";
      }
      if (c.player == Player::DeletesTheDisc)
        EXPECT_TRUE(data.owner.Run([&](db::Database& d) { return d.DeleteDisc(first, internalId); }));
      else
        EXPECT_TRUE(data.owner.SaveToDatabase(*disc));
    }
    // Releasing the held entry lets the batch finish; the join waits for the run to end before its
    // counters are read.
    release = true;
    worker.join();
    ASSERT_NE(run, nullptr);

    EXPECT_EQ(run->block.result.load(), kBatchSuccess);
    EXPECT_EQ(run->counters.updated.load(), c.updated);
    EXPECT_EQ(run->counters.kept.load(), c.kept);
    EXPECT_EQ(run->counters.notFound.load(), c.notFound);
    std::vector<std::string> lines = {"Batch CDDB Query successfully completed."};
    lines.push_back(std::to_string(c.updated) + " Disc(s) updated, " + std::to_string(c.notFound) + " not found.");
    if (c.kept) lines.push_back("1 Disc(s) got titles in the player meanwhile and were kept as they are.");
    EXPECT_EQ(BatchResultLines(run->block.result, run->counters), lines);

    db::CDisqueObject stored;
    stored.SaveWhenModified = 0;
    stored.CddbId = first;
    const bool loads = data.database.LoadFromDatabase(stored);
    EXPECT_EQ(loads, c.player != Player::DeletesTheDisc) << "a disc deleted meanwhile is not written back";
    if (!loads) continue;
    switch (c.player) {
      // The player's record stays as the player stored it: no batch value is merged, not the
      // artist, not the first track title, not the server name.
      case Player::StoresTitles:
        EXPECT_EQ(stored.Title, "Player Title");
        EXPECT_EQ(stored.Artist, "");
        EXPECT_EQ(stored.Tracks[0].Title, "");
        EXPECT_EQ(stored.Tracks[1].Title, "From the player");
        EXPECT_EQ(stored.CddbServer, "");
        break;
      case Player::StoresTextsButNoTrackTitle:
      case Player::Nothing:
        EXPECT_EQ(stored.Artist, "Batch Artist");
        EXPECT_EQ(stored.Tracks[0].Title, "From the batch");
        EXPECT_EQ(stored.Category, "rock");
        // Filled on the record as it is now: the player's other change stays.
        EXPECT_EQ(stored.Year, c.player == Player::Nothing ? "" : "1999");
        break;
      case Player::DeletesTheDisc: break;
    }
  }
}

// Close matches go to the dialog through the hand-over; a skipped choice counts as not found.
TEST(BatchQueryTest, ChoiceIsHandedToTheDialog) {
  BlankDatabase data;
  test::CddbGateway gateway;
  const std::string idB = test::IdText(data.idB);
  gateway.AddEntry("jazz", idB, test::Entry({150, 20000, 40000}, 800, "DTITLE=Jazz / B\nTTITLE0=j\n"));
  gateway.AddEntry("rock", idB, test::Entry({150, 20000, 40000}, 800, "DTITLE=Rock / B\nTTITLE0=r\n"));
  gateway.AddEntry("blues", test::IdText(data.idC), test::Entry({150, 11000, 20000, 30000}, 666, "DTITLE=X / C\n"));
  gateway.AddEntry("folk", test::IdText(data.idC), test::Entry({150, 11000, 20000, 30000}, 666, "DTITLE=Y / C\n"));
  ASSERT_TRUE(gateway.Start());
  std::atomic<int> announced{0};
  platform::WorkerBlock block;
  // The hand-over calls the announce callback each time a choice is waiting, and it is given the
  // block's cancel flag.
  ChoiceHandOver handOver([&] { ++announced; }, &block.cancel);
  BatchCounters counters;
  RecordingClock clock;
  platform::WorkerThread worker;
  // The batch runs on a worker thread, since each choice blocks it until the dialog side answers.
  worker.Start(block, [&](platform::WorkerBlock& b) {
    RunBatchQuery(b, BatchQuery{&data.owner, test::ThroughGateway(gateway), &handOver, &clock}, counters);
  });
  // The dialog's side: take "rock" for disc B, skip the choice for disc C.
  int answered = 0;
  // Polls for up to 1000 rounds of 10 ms. For disc B it answers the line that starts with "rock "
  // and B's id; for disc C no line matches, so the empty answer skips it.
  for (int i = 0; i < 1000 && !block.done.load(); ++i) {
    if (handOver.Pending()) {
      const auto lines = handOver.Lines();
      std::string chosen;
      for (const auto& line : lines)
        if (line.rfind("rock " + idB, 0) == 0) chosen = line;
      handOver.Answer(chosen);
      ++answered;
    }
    std::this_thread::sleep_for(10ms);
  }
  worker.Join();
  // Two choices were handed over and announced: B was taken in rock, and C was skipped. C counts
  // as not found together with A, which has no entry here.
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(announced.load(), 2);
  EXPECT_EQ(block.result.load(), kBatchSuccess);
  EXPECT_EQ(counters.updated.load(), 1);
  EXPECT_EQ(counters.notFound.load(), 2);
  EXPECT_EQ(data.Load(data.idB)->Artist, "Rock");
  EXPECT_EQ(data.Load(data.idB)->Category, "rock");
}

}  // namespace
}  // namespace kv::cddb
