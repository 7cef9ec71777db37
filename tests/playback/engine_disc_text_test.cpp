// A disc's own titles (CD-TEXT) through the engine: taken for a disc the database has no titles
// for, stored, shown at once, looked past by the automatic lookup, replaced by what CDDB finds,
// never over what the user typed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "player/database/disc_identity.h"
#include "player/playback/cddb_lookup_runner.h"
#include "tests/playback/engine_fixture.h"

namespace kv::playback {
namespace {

using EngineTextTest = fakes::EngineFixture;
using fakes::EvenDisc;

// Artist, album and three track titles, one for each track of EvenDisc(3, 60).
DiscText ThreeTitles() { return {"Disc Artist", "Disc Title", {"One", "Two", "Three"}}; }

// Unlike fakes::Store, this store keeps whole records. A test can then check what was saved, and a
// save followed by a load gives back the same titles.
struct RecordingStore final : DiscStore {
  // Copies artist, album, server and track titles. The loop stops at the shorter track list, so a
  // record with fewer tracks leaves the rest untouched.
  bool LoadFromDatabase(db::CDisqueObject& disc) override {
    auto it = stored.find(disc.CddbId);
    if (it == stored.end()) return false;
    disc.Artist = it->second.Artist;
    disc.Title = it->second.Title;
    disc.CddbServer = it->second.CddbServer;
    for (size_t i = 0; i < disc.Tracks.size() && i < it->second.Tracks.size(); ++i)
      disc.Tracks[i].Title = it->second.Tracks[i].Title;
    return true;
  }
  bool SaveToDatabase(db::CDisqueObject& disc) override {
    // operator[] creates the entry when the id is new, so the first save of a disc adds it and
    // later saves overwrite it.
    stored[disc.CddbId].CopyFrom(disc);
    ++saves;
    return true;
  }
  std::map<int32_t, db::CDisqueObject> stored;
  int saves = 0;
};

struct DiscTextFixture : fakes::EngineFixture {
  // Mirrors EngineFixture::Start, but the drive also carries CD-TEXT. The store and lookup service
  // are passed in, so a test can use RecordingStore or a real CddbLookupRunner.
  void StartWith(const DiscText& text, DiscStore& discStore, CddbQueries& queries) {
    auto owned = std::make_unique<SimulatedDrive>();
    drive = owned.get();
    drive->Insert(EvenDisc(3, 60), text);
    engine = std::make_unique<PlayerEngine>(
        settings, PlayerEngine::Services{view, prompter, discStore, queries, random, shuffle, &editor, &mixer});
    engine->OpenDevice(std::move(owned));
    engine->StartUp();
  }
  // The id the engine will give the disc, worked out with the same database rule from the same
  // table of contents.
  int32_t Id() {
    db::CDisqueObject disc;
    db::FillDiscFromToc(EvenDisc(3, 60), disc);
    return disc.CddbId;
  }
  RecordingStore records;
};

TEST_F(DiscTextFixture, TitlesOfANewDiscAreStoredAndShownAtOnce) {
  settings.cddbAutoConnect = 0;
  StartWith(ThreeTitles(), records, cddb);
  // CD-TEXT titles show up from the start, before any lookup.
  EXPECT_EQ(view.state.line1, "Disc Artist");
  EXPECT_EQ(view.state.line2, "Disc Title");
  engine->SetTitleMode(1);
  // Tracks are 60 s, hence 1:00.
  EXPECT_EQ(view.state.line2, "One (1:00)");
  ASSERT_EQ(records.stored.count(Id()), 1u);
  const db::CDisqueObject& stored = records.stored.at(Id());
  EXPECT_EQ(stored.Artist, "Disc Artist");
  EXPECT_EQ(stored.Tracks[2].Title, "Three");
  EXPECT_EQ(records.saves, 1);
}

TEST_F(DiscTextFixture, TitlesInTheDatabaseStay) {
  settings.cddbAutoConnect = 1;
  db::CDisqueObject known;
  db::FillDiscFromToc(EvenDisc(3, 60), known);
  known.Artist = "Typed Artist";
  known.Tracks[1].Title = "Typed two";
  // The stored record counts as typed by the user: its artist and track 2 title were set on the
  // record itself.
  records.stored[known.CddbId].CopyFrom(known);
  StartWith(ThreeTitles(), records, cddb);
  EXPECT_EQ(view.state.line1, "Typed Artist");
  // The stored record wins over CD-TEXT track by track too: track 1 stays empty even though the
  // disc says "One".
  EXPECT_EQ(engine->Disc().Tracks[0].Title, "");
  EXPECT_EQ(engine->Disc().Tracks[1].Title, "Typed two");
  // Nothing was taken from the disc, so nothing is saved.
  EXPECT_EQ(records.saves, 0);
  RunTicks(20);
  EXPECT_TRUE(cddb.started.empty());  // typed titles: nothing to look up
}

TEST_F(DiscTextFixture, AStoredDiscWithoutTitlesTakesThemAndIsSaved) {
  settings.cddbAutoConnect = 0;
  db::CDisqueObject blank;
  db::FillDiscFromToc(EvenDisc(3, 60), blank);
  // Stored but with every title empty, so the disc's own titles are taken.
  records.stored[blank.CddbId].CopyFrom(blank);
  StartWith(ThreeTitles(), records, cddb);
  EXPECT_EQ(view.state.line1, "Disc Artist");
  // Taking the CD-TEXT titles counts as a change and is saved once.
  EXPECT_EQ(records.saves, 1);
  EXPECT_EQ(records.stored.at(Id()).Title, "Disc Title");
}

TEST_F(DiscTextFixture, TheAutomaticLookupStillRunsWhenTheUserWantsIt) {
  for (int autoConnect : {1, 0}) {
    SCOPED_TRACE(autoConnect);
    settings.cddbAutoConnect = autoConnect;
    // The fake and the store are reset each round, so the counts of one round do not leak into the
    // next.
    cddb = fakes::Cddb{};
    records = RecordingStore{};
    StartWith(ThreeTitles(), records, cddb);
    RunTicks(10);
    // With CD-TEXT present, the automatic lookup still follows the setting.
    EXPECT_EQ(cddb.started.size(), autoConnect ? 1u : 0u);
  }
  // Stored with the CD-TEXT titles and met again: still its turn, unless CDDB answered once or the
  // user changed a title.
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    settings.cddbAutoConnect = 1;
    cddb = fakes::Cddb{};
    db::CDisqueObject met;
    db::FillDiscFromToc(EvenDisc(3, 60), met);
    met.Artist = "Disc Artist";
    met.Title = "Disc Title";
    for (int t = 0; t < 3; ++t) met.Tracks[static_cast<size_t>(t)].Title = ThreeTitles().trackTitles[static_cast<size_t>(t)];
    // A non-empty CddbServer marks the record as having had a CDDB answer.
    if (change == 1) met.CddbServer = "cddb.example";
    // A title that differs from the disc's own counts as typed by the user.
    if (change == 2) met.Tracks[2].Title = "Typed three";
    records = RecordingStore{};
    records.stored[met.CddbId].CopyFrom(met);
    StartWith(ThreeTitles(), records, cddb);
    RunTicks(10);
    // Only the record that still matches CD-TEXT exactly and has no server is looked up.
    EXPECT_EQ(cddb.started.size(), change == 0 ? 1u : 0u);
  }
}

TEST_F(DiscTextFixture, CddbTitlesReplaceTheDiscsOwnButNotWhatTheUserTypedMeanwhile) {
  settings.cddbAutoConnect = 1;
  std::atomic<bool> edited{false};
  // The worker runs off the test thread. It waits up to 5 s (500 × 10 ms) for the edit below, so
  // the edit lands while the lookup is in flight and before the result is written.
  CddbLookupRunner runner(
      [&](platform::WorkerBlock& block, db::CDisqueObject& copy, const cddb::CddbServer&, std::string&) {
        for (int i = 0; i < 500 && !edited; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        copy.Artist = "CDDB Artist";
        copy.Title = "CDDB Title";
        copy.Tracks[0].Title = "CDDB one";
        copy.Tracks[1].Title = "CDDB two";
        // An empty CDDB title must not erase the disc's own "Three".
        copy.Tracks[2].Title = "";  // the entry had none for track 3
        copy.CddbServer = "cddb.example";
        block.result = static_cast<int>(CddbResult::Success);
      },
      records);
  StartWith(ThreeTitles(), records, runner);
  RunTicks(10);
  ASSERT_TRUE(runner.Running());
  // The user types a title for track 2 in the disc properties while the lookup runs.
  db::CDisqueObject copy;
  copy.CopyFrom(engine->Disc());
  copy.Tracks[1].Title = "Typed two";
  // The edit goes through the engine while the runner still holds its copy of the disc.
  engine->ApplyEditedDisc(copy);
  edited = true;
  std::optional<CddbResult> result;
  // Collect returns nothing until the worker finishes, so this polls for up to 5 s.
  for (int i = 0; i < 500 && !result; ++i) {
    result = runner.Collect();
    if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(result, CddbResult::Success);
  // OnCddbFinished is called by hand, as the fake-free runner is not driven by ticks here.
  engine->OnCddbFinished(*result);
  const db::CDisqueObject& disc = engine->Disc();
  EXPECT_EQ(disc.Artist, "CDDB Artist");
  EXPECT_EQ(disc.Title, "CDDB Title");
  EXPECT_EQ(disc.Tracks[0].Title, "CDDB one");
  // The user's title typed during the lookup wins over CDDB's.
  EXPECT_EQ(disc.Tracks[1].Title, "Typed two");
  EXPECT_EQ(disc.Tracks[2].Title, "Three");
  EXPECT_EQ(view.state.line1, "CDDB Artist");
  // The merged record is what gets stored.
  EXPECT_EQ(records.stored.at(Id()).Tracks[1].Title, "Typed two");
  EXPECT_EQ(records.stored.at(Id()).Tracks[0].Title, "CDDB one");
  // The runner is a local of this test and is destroyed before the fixture's engine. Resetting the
  // engine first keeps the engine from outliving a runner it references.
  engine.reset();  // before the runner it uses
}

TEST_F(EngineTextTest, NoTitlesOnTheDiscIsTheDiscAsBefore) {
  settings.cddbAutoConnect = 1;
  auto owned = std::make_unique<SimulatedDrive>();
  drive = owned.get();
  // All-empty CD-TEXT, with fewer track titles than tracks, is handled as a disc with no text.
  drive->Insert(EvenDisc(3, 60), DiscText{"", "", {"", ""}});
  engine = std::make_unique<PlayerEngine>(
      settings, PlayerEngine::Services{view, prompter, store, cddb, random, shuffle, &editor, &mixer});
  engine->OpenDevice(std::move(owned));
  engine->StartUp();
  RunTicks(10);
  EXPECT_EQ(cddb.started.size(), 1u);
  FinishLookup(CddbResult::NoMatch);
  // After NoMatch the disc still has no titles, so the placeholders show.
  EXPECT_EQ(view.state.line1, "New artist");
  EXPECT_EQ(view.state.line2, "New disc");
}

// ApplyLookupResult merges what the lookup found into the live disc, field by field, against the
// snapshot taken before the lookup.
TEST(LookupResultTest, WhatTheLookupFoundGoesIn) {
  db::CDisqueObject before;
  before.Tracks.resize(2);
  before.Title = "Own title";
  before.Tracks[0].Title = "Own one";
  db::CDisqueObject found;
  found.CopyFrom(before);
  found.Title = "Found title";
  found.Artist = "Found artist";
  found.Year = "1999";
  found.Tracks[0].Title = "";
  found.Tracks[1].Title = "Found two";
  found.CddbServer = "cddb.example";
  found.Revision = 4;
  db::CDisqueObject disc;
  disc.CopyFrom(before);
  disc.Artist = "Typed artist";  // typed while the lookup ran
  disc.PlayList = {1, 0};
  // Title: the disc still holds the snapshot's value, so the found one is taken. Artist: the disc
  // changed since the snapshot, so its value is kept. Track 1: the found title is empty, so "Own
  // one" stays. PlayList is not taken from the found record.
  ApplyLookupResult(before, found, disc);
  EXPECT_EQ(disc.Title, "Found title");
  EXPECT_EQ(disc.Artist, "Typed artist");
  EXPECT_EQ(disc.Year, "1999");
  EXPECT_EQ(disc.Tracks[0].Title, "Own one");
  EXPECT_EQ(disc.Tracks[1].Title, "Found two");
  EXPECT_EQ(disc.CddbServer, "cddb.example");
  EXPECT_EQ(disc.Revision, 4);
  EXPECT_EQ(disc.PlayList, (std::vector<uint32_t>{1, 0}));
  // Taking anything from the lookup marks the disc as modified.
  EXPECT_EQ(disc.Modified, 1);
}

}  // namespace
}  // namespace kv::playback
