/*
 * Checks the two CDDB lookup workers against a local test gateway. The player's automatic lookup
 * takes a fake clock, so the test sees every wait. It fills the rest of a minimum duration in 200
 * ms steps, skips that wait once the lookup itself took longer, and stops waiting when the
 * WorkerBlock's cancel flag is set. It calls its finish callback once in each case shown. The
 * dialog's lookup instead hands the list of matches to the window's thread through a
 * ChoiceHandOver and blocks until an answer or a cancel arrives, reporting progress and status
 * text through the shared WorkerBlock.
 */
#include "player/cddb/lookup_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/cddb/cddb_test_util.h"

namespace kv::cddb {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when the worker sleeps (or when the test pushes it).
class ManualClock : public WorkerClock {
 public:
  Clock::time_point Now() override { return now; }
  // Records each requested duration and advances now by it, so the test gets the exact sequence of
  // waits without any real time passing.
  void Sleep(std::chrono::milliseconds d) override {
    sleeps.push_back(d);
    now += d;
  }
  Clock::time_point now{};
  std::vector<std::chrono::milliseconds> sleeps;
};

class FirstChooser : public MatchChooser {
 public:
  // Ignores the first line and returns the second; with fewer than two lines it returns an empty
  // string.
  std::string Choose(const std::vector<std::string>& lines) override { return lines.size() > 1 ? lines[1] : ""; }
};

struct Fixture {
  Fixture() {
    test::FillDisc(disc, {150, 14287}, 30150);
    // The entry is filed under the disc's own id in category "rock", so the lookup finds this one
    // entry and takes "A" from the "A / B" title as the artist.
    gateway.AddEntry("rock", test::IdText(disc.CddbId), test::Entry({150, 14287}, 402, "DTITLE=A / B\nTTITLE0=t\n"));
  }
  db::CDisqueObject disc;
  test::CddbGateway gateway;
};

TEST(PlayerLookupTest, QuickAnswerStillTakesTheMinimumInStepsOf200ms) {
  Fixture f;
  ASSERT_TRUE(f.gateway.Start());
  ManualClock clock;
  FirstChooser chooser;
  int finished = 0;
  PlayerLookup work{&f.disc, test::ThroughGateway(f.gateway), &chooser, [&] { ++finished; }, 2000ms, &clock};
  platform::WorkerBlock block;
  RunPlayerLookup(block, work);
  EXPECT_EQ(block.result.load(), static_cast<int>(CddbQueryResult::Success));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(clock.sleeps, std::vector<std::chrono::milliseconds>(10, 200ms));
  EXPECT_EQ(f.disc.Artist, "A");
}

TEST(PlayerLookupTest, SlowAnswerWaitsNoLonger) {
  Fixture f;
  ASSERT_TRUE(f.gateway.Start());
  // This clock runs 3 s during the lookup itself.
  class SlowClock : public ManualClock {
   public:
    Clock::time_point Now() override {
      // The second call to Now jumps 3 s, so the lookup appears to have taken 3 s, more than the
      // 2000 ms minimum, and the worker needs no sleep at all.
      if (calls++ == 1) now += 3s;
      return now;
    }
    int calls = 0;
  } clock;
  FirstChooser chooser;
  platform::WorkerBlock block;
  // An empty finish callback is passed here and the worker still completes with Success.
  RunPlayerLookup(block, {&f.disc, test::ThroughGateway(f.gateway), &chooser, {}, 2000ms, &clock});
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(block.result.load(), static_cast<int>(CddbQueryResult::Success));
}

// A cancelled lookup (a new disc, the end of the program) ends without waiting out the minimum.
TEST(PlayerLookupTest, ACancelEndsTheMinimumWait) {
  struct Case {
    const char* what;
    int cancelAtSleep;  // 0: cancelled before the lookup starts
    size_t sleeps;
  };
  const Case cases[] = {{"cancelled first", 0, 0}, {"cancelled in the third wait", 3, 3}};
  for (const Case& c : cases) {
    Fixture f;
    ASSERT_TRUE(f.gateway.Start());
    platform::WorkerBlock block;
    class CancellingClock : public ManualClock {
     public:
      void Sleep(std::chrono::milliseconds d) override {
        ManualClock::Sleep(d);
        // Sets the block's cancel flag right after the sleep whose count equals cancelAt; with
        // cancelAt 3 the worker stops after exactly three sleeps, so it checks the flag between
        // steps and not only at the start.
        if (static_cast<int>(sleeps.size()) == cancelAt) cancel->store(true);
      }
      int cancelAt = 0;
      std::atomic<bool>* cancel = nullptr;
    } clock;
    clock.cancelAt = c.cancelAtSleep;
    clock.cancel = &block.cancel;
    // A count of 0 can never match after a sleep, so the first case sets the flag before the run
    // instead.
    if (c.cancelAtSleep == 0) block.cancel = true;
    FirstChooser chooser;
    int finished = 0;
    RunPlayerLookup(block, {&f.disc, test::ThroughGateway(f.gateway), &chooser, [&] { ++finished; }, 2000ms, &clock});
    EXPECT_EQ(clock.sleeps.size(), c.sleeps) << c.what;
    // The finish callback runs once even when the lookup was cancelled.
    EXPECT_EQ(finished, 1) << c.what;
  }
}

TEST(PlayerLookupTest, RunsOnAWorkerThreadAndReportsFailure) {
  db::CDisqueObject disc;
  test::FillDisc(disc, {150, 14287}, 30150);
  CddbServer nowhere;
  nowhere.site = "cddb.test";
  // A proxy at a port with nothing listening makes the connection fail without touching the
  // network.
  nowhere.http.proxy = {true, "127.0.0.1", test::ClosedPort()};
  FirstChooser chooser;
  ManualClock clock;
  // Atomic because the worker thread increments it and the test thread reads it after Join.
  std::atomic<int> finished{0};
  platform::WorkerBlock block;
  platform::WorkerThread thread;
  thread.Start(block, [&](platform::WorkerBlock& b) {
    RunPlayerLookup(b, {&disc, nowhere, &chooser, [&] { ++finished; }, 2000ms, &clock});
  });
  thread.Join();
  EXPECT_TRUE(block.done.load());
  EXPECT_EQ(finished.load(), 1);
  EXPECT_EQ(block.result.load(), static_cast<int>(CddbQueryResult::Failed));
}

// The progress dialog's worker hands its choice to the window's thread and waits for it.
TEST(DialogLookupTest, ChoiceIsHandedToTheWindowThread) {
  db::CDisqueObject disc;
  test::FillDisc(disc, {150, 14287}, 30150);
  test::CddbGateway gateway;
  // Two entries, neither filed under the disc's own id, so the worker gets more than one candidate
  // and has to ask which one to use.
  gateway.AddEntry("blues", "aaaa0002", test::Entry({150, 14000}, 398, "DTITLE=Blue / One\nTTITLE0=b0\n"));
  gateway.AddEntry("jazz", "bbbb0002", test::Entry({150, 14300}, 401, "DTITLE=Jazz / Two\nTTITLE0=j0\n"));
  ASSERT_TRUE(gateway.Start());

  platform::WorkerBlock block;
  std::atomic<int> announced{0};
  // The callback counts announcements of a pending choice; the cancel pointer lets a waiting
  // hand-over notice a cancel.
  ChoiceHandOver handOver([&] { ++announced; }, &block.cancel);
  platform::WorkerThread thread;
  thread.Start(block, [&](platform::WorkerBlock& b) {
    RunDialogLookup(b, {&disc, test::ThroughGateway(gateway), &handOver});
  });
  // The window's side: wait for the announcement, look, answer.
  for (int i = 0; i < 1000 && !handOver.Pending(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(handOver.Pending());
  EXPECT_EQ(announced.load(), 1);
  EXPECT_EQ(block.progress.load(), 20);
  EXPECT_EQ(block.Status(), "Query CDDB server...");
  const auto lines = handOver.Lines();
  // Three lines for two entries; answering with lines[2] makes the worker read the second entry,
  // as the "Jazz" artist check at the end confirms.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(block.done.load());
  // While the worker waits for the choice it counts as one lookup in progress; the count is back
  // to 0 after Join.
  EXPECT_EQ(LookupsInProgress(), 1);  // the player's automatic lookup waits meanwhile
  handOver.Answer(lines[2]);
  thread.Join();
  EXPECT_EQ(LookupsInProgress(), 0);
  EXPECT_EQ(block.result.load(), static_cast<int>(CddbQueryResult::Success));
  EXPECT_EQ(block.progress.load(), 100);
  EXPECT_EQ(block.Status(), "Disconnecting CDDB server...");
  EXPECT_EQ(disc.Artist, "Jazz");
}

TEST(DialogLookupTest, CancelWhileTheChoiceIsPending) {
  db::CDisqueObject disc;
  test::FillDisc(disc, {150, 14287}, 30150);
  test::CddbGateway gateway;
  gateway.AddEntry("blues", "aaaa0002", test::Entry({150, 14000}, 398, "DTITLE=Blue / One\n"));
  gateway.AddEntry("jazz", "bbbb0002", test::Entry({150, 14300}, 401, "DTITLE=Jazz / Two\n"));
  ASSERT_TRUE(gateway.Start());
  platform::WorkerBlock block;
  ChoiceHandOver handOver({}, &block.cancel);
  platform::WorkerThread thread;
  thread.Start(block, [&](platform::WorkerBlock& b) {
    RunDialogLookup(b, {&disc, test::ThroughGateway(gateway), &handOver});
  });
  for (int i = 0; i < 1000 && !handOver.Pending(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(handOver.Pending());
  // Setting cancel while the choice is pending releases the waiting worker, which ends with
  // Cancelled and leaves the disc's fields untouched.
  block.cancel = true;
  thread.Join();
  EXPECT_EQ(block.result.load(), static_cast<int>(CddbQueryResult::Cancelled));
  EXPECT_TRUE(disc.Artist.empty());
}

TEST(DialogLookupTest, CancelledBeforeItStarts) {
  db::CDisqueObject disc;
  FirstChooser chooser;
  platform::WorkerBlock block;
  block.cancel = true;
  CddbServer server;
  server.site = "cddb.test";
  // No gateway runs here; with cancel set beforehand the worker reports Cancelled, still moves
  // progress to 100, and accepts a plain chooser in place of a hand-over.
  RunDialogLookup(block, {&disc, server, &chooser});
  EXPECT_EQ(block.result.load(), static_cast<int>(CddbQueryResult::Cancelled));
  EXPECT_EQ(block.progress.load(), 100);
}

}  // namespace
}  // namespace kv::cddb
