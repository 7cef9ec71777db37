// What the windows ask of the running engine: changed preferences, titles refreshed and the disc
// reloaded after it was changed elsewhere, the track-list menu, and the CDDB lookup as the display
// shows it.

#include "tests/playback/engine_fixture.h"

namespace kv::playback {
namespace {

using EngineApiTest = fakes::EngineFixture;
using fakes::EvenDisc;

// Runs ticks until the current entry changes (at most `limit` ticks); the ticks it took.
int TicksUntilTheEntryChanges(fakes::EngineFixture& f, int limit) {
  const int start = f.engine->CurrentIndex();
  int ticks = 0;
  while (f.engine->CurrentIndex() == start && ticks < limit) {
    f.RunTicks(1);
    ++ticks;
  }
  return ticks;
}

TEST_F(EngineApiTest, AShorterIntroTakesEffectOnTheEntryPlaying) {
  settings.dureeIntro = 10;
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(3, 60));
  engine->SetPlayMode(PlayMode::IntroScan);
  RunSeconds(2);
  EngineSettings changed = settings;
  changed.dureeIntro = 4;
  engine->ApplySettings(changed);
  // Moves on in the tick that sees 5 seconds played, not 11.
  const int ticks = TicksUntilTheEntryChanges(*this, 200);
  EXPECT_EQ(engine->CurrentIndex(), 1);
  EXPECT_LE(ticks, 33);
  EXPECT_GE(ticks, 29);
}

TEST_F(EngineApiTest, TheOneTrackRuleHoldsFromTheNextDiscOn) {
  settings.ignoreOneTrackCD = 1;
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(1, 300));
  EXPECT_FALSE(engine->AudioDisc());
  EngineSettings changed = settings;
  changed.ignoreOneTrackCD = 0;
  engine->ApplySettings(changed);
  drive->Remove();
  RunTicks(15);
  drive->Insert(EvenDisc(1, 300));
  RunTicks(15);
  EXPECT_TRUE(engine->AudioDisc());
  EXPECT_TRUE(engine->Playing());
}

TEST_F(EngineApiTest, TaskBarTitlesFollowTheSettingAtOnce) {
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(3, 60));
  RunSeconds(3.5);
  EXPECT_EQ(view.state.windowTitle, "0:03 (01) - KV-CDPlayer");
  EngineSettings changed = settings;
  changed.showInfosInTaskBar = 0;
  engine->ApplySettings(changed);
  EXPECT_EQ(view.state.windowTitle, "Corvane KV-CDPlayer");
  changed.showInfosInTaskBar = 1;
  engine->ApplySettings(changed);
  EXPECT_EQ(view.state.windowTitle, "0:03 (01) - KV-CDPlayer");
}

TEST_F(EngineApiTest, AutomaticLookupAndSiteTakeEffectForTheNextDisc) {
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(3, 60));
  RunTicks(20);
  EXPECT_TRUE(cddb.started.empty());
  EngineSettings changed = settings;
  changed.cddbAutoConnect = 1;
  changed.cddbSite = "other.example";
  changed.cddbSitePort = 8880;
  engine->ApplySettings(changed);
  drive->Remove();
  RunTicks(15);
  drive->Insert(EvenDisc(4, 60));
  RunTicks(30);
  ASSERT_EQ(cddb.started.size(), 1u);
  EXPECT_EQ(cddb.lastSite, "other.example:8880");
  FinishLookup(CddbResult::NoMatch);
  // And off again: the next disc is not looked up.
  changed.cddbAutoConnect = 0;
  engine->ApplySettings(changed);
  drive->Remove();
  RunTicks(15);
  drive->Insert(EvenDisc(5, 60));
  RunTicks(30);
  EXPECT_EQ(cddb.started.size(), 1u);
}

TEST_F(EngineApiTest, AnotherMixerLineGetsTheCurrentVolumeAtOnce) {
  settings.volume = 40;
  settings.lineVolume = 1;
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(3, 60));
  for (int i = 0; i < 3; ++i) engine->VolumeUp();
  engine->VolumeReleased();
  ASSERT_EQ(engine->Settings().volume, 43);
  EngineSettings changed = settings;  // still holds the volume, time and title mode of the start
  changed.lineVolume = 3;
  engine->ApplySettings(changed);
  EXPECT_EQ(mixerBackend.writes.back(), (std::pair<uint32_t, int>{MixerValueForLevel(43), 3}));
  EXPECT_EQ(engine->Settings().lineVolume, 3);
  // What the engine changes by command is not set back by the preferences.
  EXPECT_EQ(engine->Settings().volume, 43);
}

TEST_F(EngineApiTest, TimeAndTitleModeStayTheUsers) {
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(3, 60));
  engine->SetTimeMode(3);
  engine->SetTitleMode(2);
  engine->ApplySettings(settings);  // made from the settings read at start (modes 0 and 0)
  EXPECT_EQ(engine->Settings().timeMode, 3);
  EXPECT_EQ(engine->Settings().afficheTitre, 2);
  EXPECT_EQ(view.state.timeMode, 3);
}

TEST_F(EngineApiTest, AfterAScanTheTimeModeShownIsTheOneKept) {
  settings.timeMode = 4;
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(2, 300));
  RunSeconds(2);
  engine->NextPressed();
  for (int i = 0; i < 5; ++i) engine->NextRepeat();
  EXPECT_EQ(view.state.timeMode, 0);  // the scan shows the track time
  engine->NextReleased();
  RunSeconds(1);
  EXPECT_EQ(view.state.timeMode, 4);
  EXPECT_EQ(engine->Settings().timeMode, engine->UserTimeMode());
  EXPECT_EQ(view.state.timeSeconds, engine->TimeValue());
  EXPECT_EQ(view.state.timeSeconds, engine->TotalTime() - engine->DiscElapsed());
}

TEST_F(EngineApiTest, TitlesChangedInPlaceShowOnRefresh) {
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(3, 60));
  EXPECT_EQ(view.state.line1, "New artist");
  engine->Disc().Artist = "Someone";
  engine->Disc().Title = "Something";
  engine->RefreshTitles();
  EXPECT_EQ(view.state.line1, "Someone");
  EXPECT_EQ(view.state.line2, "Something");
}

// Records kept by CDDB id the way the database keeps them: a found record replaces the disc
// (through Reset, which saves a modified disc first), a save stores a copy.
struct RecordStore final : DiscStore, db::RecordSaver {
  bool LoadFromDatabase(db::CDisqueObject& disc) override {
    auto it = records.find(disc.CddbId);
    if (it == records.end()) return false;
    db::CDisqueObject stored;
    stored.CopyFrom(*it->second);
    disc.CopyFrom(stored);
    return true;
  }
  bool SaveToDatabase(db::CDisqueObject& disc) override {
    auto& record = records[disc.CddbId];
    record = std::make_unique<db::CDisqueObject>();
    record->CopyFrom(disc);
    disc.Modified = 0;
    return true;
  }
  std::map<int32_t, std::unique_ptr<db::CDisqueObject>> records;
};

TEST_F(EngineApiTest, ReloadBringsTheStoredRecordAndDropsAnUnsavedEdit) {
  settings.cddbAutoConnect = 0;
  settings.afficheTitre = 1;
  RecordStore records;
  auto owned = std::make_unique<SimulatedDrive>();
  drive = owned.get();
  drive->Insert(EvenDisc(3, 60));
  engine = std::make_unique<PlayerEngine>(settings, PlayerEngine::Services{view, prompter, records, cddb, random,
                                                                           shuffle, &editor, &mixer, &records});
  engine->OpenDevice(std::move(owned));
  engine->StartUp();
  const int32_t id = engine->Disc().CddbId;
  ASSERT_EQ(records.records.count(id), 1u);  // a new disc is stored at once
  EXPECT_EQ(view.state.line2, "Track 1 (1:00)");

  // Typed but not saved, while the manager changes the stored record.
  engine->Disc().Tracks[0].Title = "Typed";
  engine->Disc().Modified = 1;
  records.records[id]->Tracks[0].Title = "From the manager";
  engine->ReloadDisc();
  EXPECT_EQ(view.state.line2, "From the manager (1:00)");
  EXPECT_EQ(records.records[id]->Tracks[0].Title, "From the manager");

  // Saved first, an edit is what the reload brings back.
  engine->Disc().Tracks[0].Title = "Typed and saved";
  engine->Disc().Modified = 1;
  engine->SaveDiscIfModified();
  engine->ReloadDisc();
  EXPECT_EQ(view.state.line2, "Typed and saved (1:00)");
  engine.reset();  // before the store it saves to
}

TEST_F(EngineApiTest, AnEditedCopyReplacesTheSameDiscOrGoesToTheDatabase) {
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(3, 60));
  db::CDisqueObject copy;
  copy.CopyFrom(engine->Disc());
  copy.Artist = "Edited artist";
  engine->ApplyEditedDisc(copy);
  EXPECT_EQ(view.state.line1, "Edited artist");
  EXPECT_EQ(engine->Disc().Modified, 1);

  drive->Remove();
  RunTicks(15);
  drive->Insert(EvenDisc(4, 60));
  RunTicks(15);
  const size_t saves = store.saved.size();
  copy.Artist = "Edited after the disc left";
  engine->ApplyEditedDisc(copy);
  EXPECT_EQ(view.state.line1, "New artist");
  ASSERT_EQ(store.saved.size(), saves + 1);
  EXPECT_EQ(store.saved.back(), copy.CddbId);
}

TEST_F(EngineApiTest, TrackMenuItems) {
  settings.cddbAutoConnect = 0;
  Start(EvenDisc(3, 75));
  engine->Disc().Tracks[0].Title = "Rock & Roll";
  engine->Disc().Tracks[2].Title = "&&";
  engine->GoToEntry(1);
  std::vector<std::pair<std::string, bool>> items;
  for (const auto& item : engine->TrackMenu()) items.emplace_back(item.text, item.checked);
  EXPECT_EQ(items, (std::vector<std::pair<std::string, bool>>{{"01.  Rock && Roll  (1:15)", false},
                                                              {"02.  Track 2  (1:15)", true},
                                                              {"03.  &&&&  (1:14)", false}}));
  // Custom play list: the entries, each named by its disc track.
  engine->Disc().PlayList = {2, 1};
  engine->CustomPlayList();
  items.clear();
  for (const auto& item : engine->TrackMenu()) items.emplace_back(item.text, item.checked);
  EXPECT_EQ(items, (std::vector<std::pair<std::string, bool>>{{"01.  &&&&  (1:14)", true},
                                                              {"02.  Track 2  (1:15)", false}}));
  Start(std::nullopt);
  EXPECT_TRUE(engine->TrackMenu().empty());
}

TEST_F(EngineApiTest, TheLookupsTextsStandInForTheTitlesWhileItRuns) {
  for (CddbResult result : {CddbResult::Failed, CddbResult::Success}) {
    SCOPED_TRACE(cddb::CddbQueryResultName(result));
    cddb = fakes::Cddb{};
    settings.afficheTitre = 1;
    Start(EvenDisc(3, 60));
    EXPECT_EQ(view.state.line1, "New disc");
    RunTicks(10);
    ASSERT_EQ(cddb.started.size(), 1u);
    EXPECT_EQ(view.state.line1, "Accessing CDDB(TM)");
    EXPECT_EQ(view.state.line2, "Please wait...");
    engine->GoToEntry(1);  // a track change does not push them away
    EXPECT_EQ(view.state.line1, "Accessing CDDB(TM)");
    if (result == CddbResult::Success) engine->Disc().Title = "Found";
    FinishLookup(result);
    EXPECT_EQ(view.state.line1, result == CddbResult::Success ? "Found" : "New disc");
    EXPECT_EQ(view.state.line2, "Track 2 (1:00)");
    EXPECT_FALSE(view.state.cddbActive);
  }
}

TEST_F(EngineApiTest, AUsersQueryWhileACancelledLookupEndsRunsAfterIt) {
  settings.cddbSite = "cddb.example";
  Start(EvenDisc(3, 60));
  RunTicks(10);
  ASSERT_EQ(cddb.started.size(), 1u);
  // A new disc: the old lookup is cancelled but takes its time to end.
  settings.cddbAutoConnect = 0;
  engine->ApplySettings(settings);
  drive->Remove();
  drive->Insert(EvenDisc(4, 60));
  RunTicks(15);
  EXPECT_EQ(cddb.cancels, 1);
  EXPECT_EQ(view.state.line1, "New artist");  // the new disc's titles, no lookup texts
  engine->QueryCddb();
  RunTicks(20);
  EXPECT_EQ(cddb.started.size(), 1u);  // waits for the old one
  FinishLookup(CddbResult::Cancelled);
  EXPECT_TRUE(prompter.Calls().empty());
  RunTicks(1);
  ASSERT_EQ(cddb.started.size(), 2u);
  EXPECT_EQ(cddb.started[1], engine->Disc().CddbId);
  EXPECT_EQ(view.state.line1, "Accessing CDDB(TM)");
  FinishLookup(CddbResult::Failed);
  ASSERT_EQ(prompter.Calls().size(), 1u);
  EXPECT_EQ(prompter.Calls()[0].id, 52);
}

TEST_F(EngineApiTest, TheNextDiscsAutomaticLookupWaitsForTheCancelledOne) {
  Start(EvenDisc(3, 60));
  RunTicks(10);
  drive->Remove();
  drive->Insert(EvenDisc(4, 60));
  RunTicks(40);
  EXPECT_EQ(cddb.started.size(), 1u);
  FinishLookup(CddbResult::Cancelled);
  RunTicks(1);
  ASSERT_EQ(cddb.started.size(), 2u);
  EXPECT_EQ(cddb.started[1], engine->Disc().CddbId);
}

TEST_F(EngineApiTest, AQueryWhileThisDiscsLookupRunsMakesItTheUsers) {
  settings.cddbSite = "cddb.example";
  Start(EvenDisc(3, 60));
  RunTicks(10);
  engine->QueryCddb();
  RunTicks(20);
  EXPECT_EQ(cddb.started.size(), 1u);
  FinishLookup(CddbResult::NoMatch);
  ASSERT_EQ(prompter.Calls().size(), 1u);
  EXPECT_EQ(prompter.Calls()[0].id, 51);
  RunTicks(20);
  EXPECT_EQ(cddb.started.size(), 1u);
}

TEST_F(EngineApiTest, ALookupElsewhereBlocksOnlyTheAutomaticOne) {
  cddb.othersBusy = true;  // the disc properties or a batch query looks a disc up
  Start(EvenDisc(3, 60));
  RunTicks(20);
  EXPECT_TRUE(cddb.started.empty());
  engine->QueryCddb();
  RunTicks(10);
  EXPECT_EQ(cddb.started.size(), 1u);
}

}  // namespace
}  // namespace kv::playback
