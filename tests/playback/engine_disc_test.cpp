// Reading the disc, the database, the automatic and the user's CDDB lookups, the display texts and
// the volume through the engine.

#include "player/database/disc_identity.h"
#include "tests/playback/engine_fixture.h"

namespace kv::playback {
namespace {

using EngineTest = fakes::EngineFixture;
using fakes::EvenDisc;

// Tracks at 0:02.00 and 3:10.00, lead-out 6:00.00.
TableOfContents ExampleDisc() {
  // The offsets and lead-out are absolute frames at 75 per second, so 150, 14250 and 27000 are 2
  // s, 190 s and 360 s from the disc start.
  TableOfContents toc;
  toc.trackOffsets = {150, 14250};
  toc.trackIsAudio = {true, true};
  toc.leadOut = 27000;
  return toc;
}

TEST_F(EngineTest, ReadDiscFillsTheRecord) {
  Start(ExampleDisc());
  const db::CDisqueObject& disc = engine->Disc();
  ASSERT_EQ(disc.TrackCount(), 2);
  // This matches the public CDDB disc-id rule. The digit sums of the start seconds, 2 and 1+9+0,
  // give 12 (0x0C) in the top byte. The 358 playing seconds (360 − 2) give 0x0166. The two tracks
  // give 0x02.
  EXPECT_EQ(static_cast<uint32_t>(disc.CddbId), 0x0C016602u);
  // DiscLength is the lead-out in whole seconds (27000 / 75), not the 358 s of music used in the
  // id.
  EXPECT_EQ(disc.DiscLength, 360);
  EXPECT_EQ(disc.LeadOutFrame, 27000);
  EXPECT_EQ(disc.LeadOutMin, 6);
  EXPECT_EQ(disc.LeadOutSec, 0);
  EXPECT_EQ(disc.InternalId, 226530);
  // Track 2 runs 27000 − 14250 = 12750 frames, yet 2:49.74 is 12749 frames, one frame short of
  // that span.
  EXPECT_EQ(disc.Tracks[1].LengthMin, 2);
  EXPECT_EQ(disc.Tracks[1].LengthSec, 49);
  EXPECT_EQ(disc.Tracks[1].LengthFrame, 74);
  // Track 1 spans 14250 − 150 = 14100 frames, exactly 188 s.
  EXPECT_EQ(disc.Tracks[0].LengthSeconds, 188);
  // A new disc is stored at once.
  EXPECT_EQ(store.saved, (std::vector<int32_t>{disc.CddbId}));
}

TEST_F(EngineTest, DeviceIdentitiesAgreeWithTheDatabaseRule) {
  // The same checks run over discs of one, three and seventeen tracks, so the engine's record must
  // agree with the database rule whatever the track count.
  for (const TableOfContents& toc : {ExampleDisc(), EvenDisc(1, 300), EvenDisc(3, 45), EvenDisc(17, 200)}) {
    // Set before each Start, so a one-track disc is read rather than skipped.
    settings.ignoreOneTrackCD = 0;
    Start(toc);
    db::CDisqueObject reference;
    db::FillDiscFromToc(toc, reference);
    EXPECT_EQ(engine->Disc().InternalId, reference.InternalId);
    EXPECT_EQ(engine->Disc().CddbId, reference.CddbId);
    EXPECT_EQ(engine->Disc().DiscLength, reference.DiscLength);
    EXPECT_EQ(static_cast<uint32_t>(engine->Disc().InternalId), db::ComputeInternalId(toc));
  }
}

TEST_F(EngineTest, AKnownDiscBringsItsTitlesAndIsNotQueried) {
  store.titles[0x0C016602] = {"First", "Second"};
  Start(ExampleDisc());
  // A disc found in the store is not saved again.
  EXPECT_TRUE(store.saved.empty());
  EXPECT_EQ(engine->Disc().Tracks[0].Title, "First");
  RunTicks(20);
  // Twenty ticks cover the one-second delay twice over, so no lookup was merely late.
  EXPECT_TRUE(cddb.started.empty());
}

TEST_F(EngineTest, AnUntitledDiscIsQueriedOneSecondLater) {
  settings.cddbSite = "cddb.example";
  settings.cddbSitePort = 8880;
  Start(ExampleDisc());
  // The scheduled tick is only checked as the engine reports it; the lookup itself begins after
  // ten 100 ms ticks.
  EXPECT_EQ(engine->QueryScheduleTick(), 31);
  // Nine ticks are 0.9 s: still too early.
  RunTicks(9);
  EXPECT_TRUE(cddb.started.empty());
  RunTicks(1);
  ASSERT_EQ(cddb.started.size(), 1u);
  EXPECT_EQ(cddb.lastSite, "cddb.example:8880");
  EXPECT_TRUE(view.state.cddbActive);
  // Starting the lookup also sets OwnerMark on the disc record.
  EXPECT_EQ(engine->Disc().OwnerMark, 1u);
  // An automatic lookup that fails says nothing.
  FinishLookup(CddbResult::Failed);
  EXPECT_FALSE(view.state.cddbActive);
  EXPECT_TRUE(prompter.Calls().empty());
  // A finished lookup leaves nothing scheduled, so no second automatic attempt follows.
  EXPECT_EQ(engine->QueryScheduleTick(), 0);
}

TEST_F(EngineTest, AStoredDiscWithoutTitlesIsQueriedAgain) {
  // The stored record exists, so it is not saved anew, but its blank titles still make it a lookup
  // candidate.
  store.titles[0x0C016602] = {" ", ""};  // blanks only count as no title
  Start(ExampleDisc());
  EXPECT_TRUE(store.saved.empty());
  RunTicks(10);
  EXPECT_EQ(cddb.started.size(), 1u);
}

TEST_F(EngineTest, NoAutomaticLookup) {
  struct Case {
    const char* what;
    int autoConnect;
    bool sockets;
    bool busy;
  };
  const Case cases[] = {{"setting off", 0, true, false},
                        {"no sockets", 1, false, false},
                        {"another lookup runs", 1, true, true}};
  // Each case gets a fresh Cddb fake. Otherwise `started` and `running` from the previous case
  // would carry over.
  for (const Case& c : cases) {
    settings.cddbAutoConnect = c.autoConnect;
    settings.socketsAvailable = c.sockets;
    cddb = fakes::Cddb{};
    cddb.othersBusy = c.busy;
    Start(ExampleDisc());
    RunTicks(20);
    EXPECT_TRUE(cddb.started.empty()) << c.what;
  }
}

TEST_F(EngineTest, ANewDiscCancelsTheLookupOfTheOldOne) {
  Start(ExampleDisc());
  RunTicks(10);
  ASSERT_TRUE(cddb.running);
  drive->Remove();
  // The swap happens while the first lookup is still marked running, so the engine has to cancel
  // it when it reads the new disc.
  drive->Insert(EvenDisc(3, 40));
  RunTicks(15);
  EXPECT_GE(cddb.cancels, 1);
  // Three tracks show the engine now holds the new disc.
  EXPECT_EQ(engine->Disc().TrackCount(), 3);
}

TEST_F(EngineTest, TheUsersLookupReportsItsFailure) {
  settings.cddbAutoConnect = 0;
  settings.cddbSite = "cddb.example";
  Start(ExampleDisc());
  // autoConnect is 0, so only this explicit request starts a lookup, and it too waits ten ticks.
  engine->QueryCddb();
  RunTicks(10);
  ASSERT_EQ(cddb.started.size(), 1u);
  FinishLookup(CddbResult::Failed);
  // Unlike the automatic lookup, a failed user lookup is reported, and the server name appears in
  // the message.
  ASSERT_EQ(prompter.Calls().size(), 1u);
  EXPECT_EQ(prompter.Calls()[0].kind, test::FakePrompter::Kind::Error);
  EXPECT_EQ(prompter.Calls()[0].text,
            "Error while connecting the CDDB server (cddb.example). Please check that you are connected to Internet.");
  engine->QueryCddb();
  RunTicks(10);
  FinishLookup(CddbResult::NoMatch);
  ASSERT_EQ(prompter.Calls().size(), 2u);
  // A lookup that finds no match gets its own prompt, with id 51.
  EXPECT_EQ(prompter.Calls()[1].id, 51);
  engine->QueryCddb();
  RunTicks(10);
  FinishLookup(CddbResult::Success);
  // Success adds no prompt.
  EXPECT_EQ(prompter.Calls().size(), 2u);
  // Ended by the whole-lookup limit: the error says so on a line of its own.
  engine->QueryCddb();
  RunTicks(10);
  FinishLookup(CddbResult::Failed,
               "the read failed: the CDDB server did not answer within 60 s, the limit of one lookup");
  ASSERT_EQ(prompter.Calls().size(), 3u);
  EXPECT_EQ(prompter.Calls()[2].kind, test::FakePrompter::Kind::Error);
  // A limit reason changes the prompt id to 52. It is appended on a new line, capitalised and
  // ended with a full stop.
  EXPECT_EQ(prompter.Calls()[2].id, 52);
  EXPECT_EQ(prompter.Calls()[2].text,
            "Error while connecting the CDDB server (cddb.example). Please check that you are connected to Internet.\n"
            "The read failed: the CDDB server did not answer within 60 s, the limit of one lookup.");
}

TEST_F(EngineTest, TitleLinesByTitleMode) {
  Start(EvenDisc(3, 75));
  engine->Disc().Artist = "Artist";
  engine->Disc().Title = "Album";
  engine->Disc().Tracks[0].Title = "Opening";
  struct Case {
    int mode;
    const char* line1;
    const char* line2;
  };
  // Mode 0 shows artist and album. Mode 1 shows album and the current track. Mode 2 shows artist
  // and the current track. Track lines carry the length, 75 s → 1:15.
  const Case cases[] = {{0, "Artist", "Album"}, {1, "Album", "Opening (1:15)"}, {2, "Artist", "Opening (1:15)"}};
  for (const Case& c : cases) {
    engine->SetTitleMode(c.mode);
    EXPECT_EQ(view.state.line1, c.line1) << c.mode;
    EXPECT_EQ(view.state.line2, c.line2) << c.mode;
  }
  engine->GoToEntry(1);  // untitled track
  // An untitled track falls back to its one-based number.
  EXPECT_EQ(view.state.line2, "Track 2 (1:15)");
  engine->Disc().Artist.clear();
  engine->Disc().Title.clear();
  engine->SetTitleMode(0);
  // With artist and album empty, mode 0 shows placeholders.
  EXPECT_EQ(view.state.line1, "New artist");
  EXPECT_EQ(view.state.line2, "New disc");
  engine->ChangeTitleMode();
  // The mode was 0, so one step of ChangeTitleMode gives 1.
  EXPECT_EQ(engine->Settings().afficheTitre, 1);
}

TEST_F(EngineTest, TimeValuesAndWindowTitle) {
  Start(EvenDisc(3, 75));
  engine->GoToEntry(1);
  RunSeconds(20);
  ASSERT_EQ(engine->ElapsedSeconds(), 20);
  // Disc elapsed: (20 s + 75 s of track 1, in frames, + 40) / 75.
  const int discElapsed = (20 * 75 + 75 * 75 + 40) / 75;
  // Total disc time is three 75 s tracks, 16875 frames, less one frame: 16874 / 75 = 224 s.
  const int total = (75 * 75 * 2 + 75 * 75 - 1) / 75;
  // Modes 0–5: track elapsed, track remaining (75 − 20), track length, disc elapsed (7165 / 75 =
  // 95), disc remaining (224 − 95 = 129), and disc length.
  const int expected[] = {20, 55, 75, discElapsed, total - discElapsed, total};
  for (int mode = 0; mode < 6; ++mode) {
    engine->SetTimeMode(mode);
    EXPECT_EQ(view.state.timeSeconds, expected[mode]) << mode;
  }
  view.compact = true;
  engine->SetTimeMode(4);
  EXPECT_EQ(view.state.timeSeconds, 20);  // the compact window shows the track time
  view.compact = false;
  engine->SetTimeMode(0);
  // The window title shows the time of the current mode and the two-digit track number.
  EXPECT_EQ(view.state.windowTitle, "0:20 (02) - KV-CDPlayer");
  engine->SetTimeMode(1);
  EXPECT_EQ(view.state.windowTitle, "0:55 (02) - KV-CDPlayer");
  engine->ChangeTimeMode();
  // ChangeTimeMode steps from mode 1 to 2, so the title shows the track length.
  EXPECT_EQ(view.state.windowTitle, "1:15 (02) - KV-CDPlayer");
}

TEST_F(EngineTest, WindowTitleWithoutInfos) {
  settings.showInfosInTaskBar = 0;
  Start(EvenDisc(3, 75));
  EXPECT_EQ(view.state.windowTitle, "Corvane KV-CDPlayer");
  Start(std::nullopt);
  // Even with no disc the title stays the plain name.
  EXPECT_EQ(view.state.windowTitle, "Corvane KV-CDPlayer");
}

TEST_F(EngineTest, VolumeTextStaysThreeSecondsAfterRelease) {
  settings.volume = 37;
  Start(EvenDisc(3, 75));
  for (int i = 0; i < 10; ++i) engine->VolumeUp();
  // Ten presses from 37 reach 50. The text reads "Volume" with the level padded to width.
  EXPECT_EQ(view.state.message, "Volume  50");
  RunTicks(40);  // held: the text stays
  EXPECT_EQ(view.state.message, "Volume  50");
  engine->VolumeReleased();
  EXPECT_EQ(engine->Settings().volume, 50);
  // The text lasts 30 ticks (3 s) counted from the release. Ticks while the button is held do not
  // count.
  RunTicks(29);
  EXPECT_EQ(view.state.message, "Volume  50");
  RunTicks(1);
  EXPECT_EQ(view.state.message, "");
  // The mixer receives the level converted by MixerValueForLevel, paired with 1.
  EXPECT_EQ(mixerBackend.writes.back(), (std::pair<uint32_t, int>{MixerValueForLevel(50), 1}));
  engine->ToggleMute();
  EXPECT_TRUE(view.state.muted);
  // Muting writes 0 to the mixer.
  EXPECT_EQ(mixerBackend.writes.back().first, 0u);
}

}  // namespace
}  // namespace kv::playback
