// The player's lookup on its worker: the copy is filled there, the player's disc only when the
// result is collected, and only when it is still the disc looked up.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "player/playback/cddb_lookup_runner.h"
#include "tests/playback/engine_fixture.h"

namespace kv::playback {
namespace {

// Two tracks, so the bodies' write to Tracks[0] stays in range on the copy. The CddbId is what the
// store records on a save and what Collect checks against.
void MakeTwoTrackDisc(db::CDisqueObject& disc, int32_t cddbId) {
  disc.CddbId = cddbId;
  disc.InternalId = 99;
  disc.Tracks.resize(2);
}

// A lookup that names the disc after the site it was asked and ends with `result`.
CddbLookupRunner::Body Fills(CddbResult result) {
  // The body runs on the runner's worker against a copy of the disc. It reports by casting a
  // CddbResult into block.result, which Collect later hands back.
  return [result](platform::WorkerBlock& block, db::CDisqueObject& copy, const cddb::CddbServer& server, std::string&) {
    copy.Title = "Found at " + server.site;
    copy.Tracks[0].Title = "One";
    block.result = static_cast<int>(result);
  };
}

// Polls Collect every 10 ms for up to 500 tries, about five seconds. nullopt means no result came
// in that time.
std::optional<CddbResult> WaitForResult(CddbLookupRunner& runner) {
  for (int i = 0; i < 500; ++i) {
    if (auto r = runner.Collect()) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(CddbLookupRunnerTest, SuccessFillsTheDiscOnCollectAndSavesIt) {
  fakes::Store store;
  CddbLookupRunner runner(Fills(CddbResult::Success), store);
  db::CDisqueObject disc;
  MakeTwoTrackDisc(disc, 0x0C016602);
  disc.OwnerMark = 1;
  // The site given to Start reaches the body as server.site, as the title "Found at cddb.example"
  // shows.
  runner.Start(disc, "cddb.example", 80);
  EXPECT_TRUE(runner.Running());
  EXPECT_EQ(WaitForResult(runner), CddbResult::Success);
  EXPECT_FALSE(runner.Running());
  // The copy's title reaches the player's disc only now, after Collect has returned inside
  // WaitForResult.
  EXPECT_EQ(disc.Title, "Found at cddb.example");
  EXPECT_EQ(disc.Tracks[0].Title, "One");
  EXPECT_EQ(disc.OwnerMark, 1u);
  // The store keeps the CddbId of every disc it saved, so exactly one save of this disc happened.
  EXPECT_EQ(store.saved, (std::vector<int32_t>{0x0C016602}));
  EXPECT_EQ(runner.Collect(), std::nullopt);  // collected once
}

TEST(CddbLookupRunnerTest, FailureOrAnotherDiscLeavesTheDiscAlone) {
  for (bool failed : {true, false}) {
    fakes::Store store;
    CddbLookupRunner runner(Fills(failed ? CddbResult::Failed : CddbResult::Success), store);
    db::CDisqueObject disc;
    MakeTwoTrackDisc(disc, 1234);
    runner.Start(disc, "cddb.example", 80);
    // Changing the CddbId after Start makes the collected success belong to another disc, so it is
    // neither applied nor saved.
    if (!failed) disc.CddbId = 5678;  // a new disc came in meanwhile
    ASSERT_TRUE(WaitForResult(runner));
    EXPECT_EQ(disc.Title, "");
    EXPECT_TRUE(store.saved.empty());
  }
}

TEST(CddbLookupRunnerTest, WhyTheLimitEndedALookupIsCollectedWithItsResult) {
  fakes::Store store;
  std::string reason = "the query failed: the CDDB server did not answer within 60 s, the limit of one lookup";
  // The lambda reads reason at run time, so clearing reason below makes the second lookup report
  // nothing.
  CddbLookupRunner runner(
      [&](platform::WorkerBlock& block, db::CDisqueObject&, const cddb::CddbServer&, std::string& limitReason) {
        limitReason = reason;
        block.result = static_cast<int>(CddbResult::Failed);
      },
      store);
  db::CDisqueObject disc;
  MakeTwoTrackDisc(disc, 1234);
  ASSERT_TRUE(runner.Start(disc, "cddb.example", 80));
  EXPECT_EQ(WaitForResult(runner), CddbResult::Failed);
  EXPECT_EQ(runner.LimitReason(), reason);
  // The next lookup starts without it.
  reason.clear();
  ASSERT_TRUE(runner.Start(disc, "cddb.example", 80));
  EXPECT_EQ(WaitForResult(runner), CddbResult::Failed);
  EXPECT_EQ(runner.LimitReason(), "");
}

TEST(CddbLookupRunnerTest, CountsInTheBusyCountFromStartUntilCollected) {
  fakes::Store store;
  std::atomic<bool> bodyEnded{false};
  CddbLookupRunner runner(
      [&](platform::WorkerBlock& block, db::CDisqueObject&, const cddb::CddbServer&, std::string&) {
        block.result = static_cast<int>(CddbResult::NoMatch);
        bodyEnded = true;
      },
      store);
  db::CDisqueObject disc;
  MakeTwoTrackDisc(disc, 1234);
  // The count covers the span from Start until Collect, not until the body ends, as the checks
  // below show.
  EXPECT_EQ(runner.LookupsInProgress(), 0);
  ASSERT_TRUE(runner.Start(disc, "cddb.example", 80));
  EXPECT_EQ(runner.LookupsInProgress(), 1);
  // While one lookup is counted, a second Start is refused and returns false.
  EXPECT_FALSE(runner.Start(disc, "cddb.example", 80));  // one at a time
  for (int i = 0; i < 500 && !bodyEnded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(bodyEnded);
  EXPECT_EQ(runner.LookupsInProgress(), 1);  // ended, but not collected yet
  EXPECT_EQ(WaitForResult(runner), CddbResult::NoMatch);
  EXPECT_EQ(runner.LookupsInProgress(), 0);
  {
    // A cddb::LookupInProgress alive elsewhere adds one to the count for as long as it exists.
    const cddb::LookupInProgress elsewhere;  // the disc properties' lookup
    EXPECT_EQ(runner.LookupsInProgress(), 1);
  }
}

TEST(CddbLookupRunnerTest, TheServerOfTheMomentAndTheSiteOfTheStart) {
  fakes::Store store;
  std::string seen;
  cddb::CddbServer first;
  first.site = "default.example";
  first.http.proxy.address = "proxy.one";
  CddbLookupRunner runner(
      [&](platform::WorkerBlock& block, db::CDisqueObject&, const cddb::CddbServer& server, std::string&) {
        seen = server.site + " via " + server.http.proxy.address;
        block.result = static_cast<int>(CddbResult::NoMatch);
      },
      store, first);
  db::CDisqueObject disc;
  MakeTwoTrackDisc(disc, 1234);
  // With an empty site, the lookup uses the site of the server set on the runner.
  ASSERT_TRUE(runner.Start(disc, "", 80));
  ASSERT_TRUE(WaitForResult(runner));
  EXPECT_EQ(seen, "default.example via proxy.one");
  cddb::CddbServer changed = first;
  changed.http.proxy.address = "proxy.two";
  runner.SetServer(changed);
  // The site passed to Start wins over the server's site, while the proxy comes from the server
  // set most recently.
  ASSERT_TRUE(runner.Start(disc, "asked.example", 80));
  ASSERT_TRUE(WaitForResult(runner));
  EXPECT_EQ(seen, "asked.example via proxy.two");
}

using RunnerEngineTest = fakes::EngineFixture;

TEST_F(RunnerEngineTest, TheEngineShowsTheTitlesFound) {
  settings.cddbSite = "cddb.example";
  CddbLookupRunner runner(Fills(CddbResult::Success), store);
  auto owned = std::make_unique<SimulatedDrive>();
  drive = owned.get();
  drive->Insert(fakes::EvenDisc(2, 60));
  engine = std::make_unique<PlayerEngine>(
      settings, PlayerEngine::Services{view, prompter, store, runner, random, shuffle, nullptr, nullptr});
  engine->OpenDevice(std::move(owned));
  engine->StartUp();
  engine->SetTitleMode(1);
  EXPECT_EQ(view.state.line1, "New disc");
  RunTicks(10);  // the automatic lookup starts a second after the disc was read
  ASSERT_TRUE(runner.Running());
  EXPECT_TRUE(view.state.cddbActive);
  auto result = WaitForResult(runner);
  ASSERT_TRUE(result);
  // The test collects the result itself and passes it to OnCddbFinished, which clears the busy
  // flag and shows the found titles.
  engine->OnCddbFinished(*result);
  EXPECT_FALSE(view.state.cddbActive);
  EXPECT_EQ(view.state.line1, "Found at cddb.example");
  EXPECT_EQ(view.state.line2, "One (1:00)");
  engine.reset();  // before the runner it uses
}

}  // namespace
}  // namespace kv::playback
