// Play modes, direct track entry, previous/next and scanning, custom play list.

#include "tests/playback/engine_fixture.h"

namespace kv::playback {
namespace {

using EngineTest = fakes::EngineFixture;
using fakes::EvenDisc;

// Four 30 s tracks of 2250 frames each, with track 1 at frame 150.
TEST_F(EngineTest, ContinuousStopsAtTheDiscEndAndReturnsToTrack1) {
  Start(EvenDisc(4, 30));
  engine->GoToEntry(3);
  RunSeconds(25);
  EXPECT_TRUE(engine->Playing());
  EXPECT_EQ(engine->CurrentIndex(), 3);
  // Thirty-one seconds from the start of the last track passes the disc end.
  RunSeconds(6);
  EXPECT_FALSE(engine->Playing());
  EXPECT_EQ(engine->CurrentIndex(), 0);
  // Stopping at the disc end puts the drive back on track 1, 2 frames past its start (150 + 2).
  // Other track starts in these tests land at +2 too.
  EXPECT_EQ(DriveFrame(), 152);
  RunSeconds(3);
  EXPECT_EQ(DriveFrame(), 152);  // back at track 1, not playing
  EXPECT_EQ(drive->Mode(), DriveMode::Stopped);
}

TEST_F(EngineTest, ContinuousPlaysOnIntoTheNextTrack) {
  Start(EvenDisc(4, 30));
  RunSeconds(32);  // 30 s of track 1 from its start + 2 frames, then 2 s of track 2
  EXPECT_EQ(engine->CurrentIndex(), 1);
  EXPECT_EQ(engine->ElapsedSeconds(), 2);
  EXPECT_EQ(view.state.trackNumber, 2);
}

TEST_F(EngineTest, RepeatAllGoesFromTheDiscEndToTrack1) {
  Start(EvenDisc(3, 20));
  engine->SetPlayMode(PlayMode::RepeatAll);
  engine->GoToEntry(2);
  RunSeconds(21);
  EXPECT_TRUE(engine->Playing());
  EXPECT_EQ(engine->CurrentIndex(), 0);
  EXPECT_LT(engine->ElapsedSeconds(), 3);
}

// Repeat-track on entry 1 of four 30 s tracks. The drive may run a little into track 3 before a
// poll notices and seeks back.
TEST_F(EngineTest, RepeatTrackSeeksBackWhenTheDriveMovesOn) {
  Start(EvenDisc(4, 30));
  engine->SetPlayMode(PlayMode::RepeatTrack);
  engine->GoToEntry(1);
  int highestTrackSeen = 0;
  for (int i = 0; i < 350; ++i) {
    RunTicks(1);
    highestTrackSeen = std::max(highestTrackSeen, engine->CurrentIndex());
    if (i > 20) {
      // Track 3 starts at 150 + 4500 = 4650. Allowing 30 frames (0.4 s) past it covers the poll
      // delay. The first 20 ticks are skipped while playback settles.
      ASSERT_LE(DriveFrame(), 150 + 2 * 30 * 75 + 30) << "tick " << i;  // never far into track 3
    }
  }
  EXPECT_EQ(engine->CurrentIndex(), 1);
  // 350 ticks are 35 s, more than the 30 s track, so the elapsed time has restarted.
  EXPECT_LT(engine->ElapsedSeconds(), 10);  // it went round
  EXPECT_LE(highestTrackSeen, 2);
}

TEST_F(EngineTest, RepeatTrackOnTheLastTrackRepeatsAtTheDiscEnd) {
  Start(EvenDisc(3, 20));
  engine->SetPlayMode(PlayMode::RepeatTrack);
  engine->GoToEntry(2);
  // On the last track there is no next track to spill into. The disc end itself triggers the
  // repeat.
  RunSeconds(22);
  EXPECT_TRUE(engine->Playing());
  EXPECT_EQ(engine->CurrentIndex(), 2);
  EXPECT_LT(engine->ElapsedSeconds(), 4);
}

TEST_F(EngineTest, ShuffleOnTwoTracksAlternates) {
  Start(EvenDisc(2, 60));
  engine->SetPlayMode(PlayMode::Shuffle);
  std::vector<int> picks;
  for (int i = 0; i < 4; ++i) {
    engine->NextPressed();
    engine->NextReleased();
    picks.push_back(engine->CurrentIndex());
  }
  // With two tracks, each Next can only choose the other one.
  EXPECT_EQ(picks, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(EngineTest, ShuffleMovesToAPickWhenTheTrackEnds) {
  Start(EvenDisc(5, 20));
  engine->SetPlayMode(PlayMode::Shuffle);
  // The random value is taken as a zero-based candidate index, so 3 picks entry 3 (track 4).
  random.queued = {3};  // candidate 4
  engine->NextPressed();
  engine->NextReleased();
  EXPECT_EQ(engine->CurrentIndex(), 3);
  random.queued = {0};  // candidate 1
  RunSeconds(21);
  EXPECT_EQ(engine->CurrentIndex(), 0);
  // The shuffle history holds one-based track numbers: entry 0 is recorded as 1 and entry 3 as 4.
  EXPECT_EQ(shuffle.Recorded(0), 1);
  EXPECT_EQ(shuffle.Recorded(1), 4);
}

TEST_F(EngineTest, IntroScanMovesOnAfterElevenSecondsAndWraps) {
  // With an intro of 10 s, the engine moves on once a poll sees more than 10 s, that is 11.
  settings.dureeIntro = 10;
  Start(EvenDisc(3, 60));
  engine->SetPlayMode(PlayMode::IntroScan);
  int lastSecondOfEntry0 = 0;
  int ticks = 0;
  while (engine->CurrentIndex() == 0 && ticks < 1000) {
    RunTicks(1);
    ++ticks;
    if (engine->CurrentIndex() == 0) lastSecondOfEntry0 = engine->ElapsedSeconds();
  }
  EXPECT_EQ(engine->CurrentIndex(), 1);
  EXPECT_EQ(lastSecondOfEntry0, 10);  // it moves on in the tick that sees 11 seconds
  EXPECT_GE(ticks, 110);
  // The entry started about 2 frames in, and one poll may be late, hence 110 to 113 ticks.
  EXPECT_LE(ticks, 113);              // within one poll of 11 seconds
  engine->GoToEntry(2);
  RunSeconds(13);
  // Intro scan wraps from the last entry to the first instead of stopping.
  EXPECT_EQ(engine->CurrentIndex(), 0);
  EXPECT_EQ(engine->Mode(), PlayMode::IntroScan);
  engine->Play();  // play ends intro scan
  EXPECT_EQ(engine->Mode(), PlayMode::Continuous);
}

TEST_F(EngineTest, ChangePlayModeCyclesAndRepeatTakesTheCurrentEntry) {
  Start(EvenDisc(4, 30));
  engine->GoToEntry(2);
  std::vector<PlayMode> modes;
  for (int i = 0; i < 5; ++i) {
    engine->ChangePlayMode();
    modes.push_back(engine->Mode());
    if (engine->Mode() == PlayMode::RepeatTrack) {
      EXPECT_EQ(engine->RepeatIndex(), 2);
    }
  }
  // The cycle runs Continuous → RepeatAll → RepeatTrack → Shuffle → IntroScan and back to
  // Continuous.
  EXPECT_EQ(modes, (std::vector<PlayMode>{PlayMode::RepeatAll, PlayMode::RepeatTrack, PlayMode::Shuffle,
                                           PlayMode::IntroScan, PlayMode::Continuous}));
  // ToggleIntroScan switches straight between IntroScan and Continuous without going through the
  // cycle.
  engine->ToggleIntroScan();
  EXPECT_EQ(engine->Mode(), PlayMode::IntroScan);
  engine->ToggleIntroScan();
  EXPECT_EQ(engine->Mode(), PlayMode::Continuous);
}

TEST_F(EngineTest, Over10ThenThreePlaysTrack13) {
  Start(EvenDisc(25, 20));
  engine->Over10Button();
  // The underscore marks the units digit still awaited.
  EXPECT_EQ(view.state.message, "Goto track 1_");
  engine->TrackButton(3);
  // Tens digit 1 plus button 3 gives track 13, entry 12.
  EXPECT_EQ(engine->CurrentIndex(), 12);
  EXPECT_EQ(view.state.message, "Goto track 13");
  // Track 13 starts at 150 + 12 × 1500 frames; the seek lands 2 frames in.
  EXPECT_EQ(DriveFrame(), 150 + 12 * 20 * 75 + 2);
  RunTicks(10);
  EXPECT_EQ(view.state.message, "");
  // After one second the message clears and the tens digit is reset.
  EXPECT_EQ(engine->TensDigit(), 0);
}

TEST_F(EngineTest, Over10TwiceThenTenPlaysTrack20) {
  Start(EvenDisc(25, 20));
  engine->Over10Button();
  engine->Over10Button();
  EXPECT_EQ(view.state.message, "Goto track 2_");
  engine->TrackButton(10);
  // Tens digit 2 with button 10 gives track 20, entry 19.
  EXPECT_EQ(engine->CurrentIndex(), 19);
}

TEST_F(EngineTest, TheTensDigitIsForgottenAfterFiveSeconds) {
  Start(EvenDisc(25, 20));
  engine->Over10Button();
  // The tens digit lasts 50 ticks (5 s): at 49 it still holds.
  RunTicks(49);
  EXPECT_EQ(engine->TensDigit(), 1);
  RunTicks(1);
  EXPECT_EQ(engine->TensDigit(), 0);
  engine->TrackButton(3);
  // With the digit forgotten, button 3 means track 3.
  EXPECT_EQ(engine->CurrentIndex(), 2);
}

TEST_F(EngineTest, TrackButtonsBeyondTheDiscTakeTheLastAndStartPlay) {
  Start(EvenDisc(5, 20));
  engine->Stop();
  engine->TrackButton(9);
  // Track 9 does not exist on five tracks, so the last one is taken. Pressing a track button while
  // stopped starts play.
  EXPECT_EQ(engine->CurrentIndex(), 4);
  EXPECT_TRUE(engine->Playing());
  EXPECT_EQ(drive->Mode(), DriveMode::Playing);
  for (int i = 0; i < 9; ++i) engine->Over10Button();  // 1 .. 9
  // The tens digit runs 1 to 9 and wraps to 1, never 0.
  engine->Over10Button();                               // after 9 back to 1
  EXPECT_EQ(engine->TensDigit(), 1);
}

TEST_F(EngineTest, PreviousAtOneSecondGoesBackAtFiveRestarts) {
  Start(EvenDisc(4, 30));
  engine->GoToEntry(2);
  // RunUntilElapsed ticks until the engine's elapsed time reaches the given second, so the press
  // comes at exactly that time.
  RunUntilElapsed(1);
  ASSERT_EQ(engine->ElapsedSeconds(), 1);
  engine->PreviousPressed();
  engine->PreviousReleased();
  // Before 5 s have elapsed, Previous moves to the track before.
  EXPECT_EQ(engine->CurrentIndex(), 1);

  engine->GoToEntry(2);
  RunUntilElapsed(5);
  ASSERT_EQ(engine->ElapsedSeconds(), 5);
  engine->PreviousPressed();
  engine->PreviousReleased();
  // At 5 s, Previous restarts the current track instead.
  EXPECT_EQ(engine->CurrentIndex(), 2);
  EXPECT_EQ(DriveFrame(), 150 + 2 * 30 * 75 + 2);
}

TEST_F(EngineTest, NextStopsAtTheLastTrack) {
  Start(EvenDisc(3, 30));
  engine->GoToEntry(2);
  engine->NextPressed();
  engine->NextReleased();
  EXPECT_EQ(engine->CurrentIndex(), 2);
}

TEST_F(EngineTest, HoldingForwardFortyRepeatsMoves170Seconds) {
  settings.timeMode = 4;
  Start(EvenDisc(2, 300));
  RunSeconds(2);
  engine->NextPressed();
  for (int i = 0; i < 40; ++i) engine->NextRepeat();
  // Play started 2 s in, and forty repeats moved 170 s, giving 172.
  EXPECT_EQ(engine->ScanTarget(), 172);
  EXPECT_EQ(engine->Settings().timeMode, 0);  // scanning shows the track time
  EXPECT_EQ(engine->UserTimeMode(), 4);        // but what is kept is the user's own
  EXPECT_EQ(view.state.timeSeconds, 172);
  EXPECT_EQ(drive->Mode(), DriveMode::Paused);
  // While the button is held the drive stays paused and no poll overwrites the target.
  RunTicks(5);  // no poll while the button is held
  EXPECT_EQ(engine->ElapsedMinutes() * 60 + engine->ElapsedSeconds(), 172);
  drive->ClearLog();
  engine->NextReleased();
  // On release the engine pauses, seeks to 2:52 and 20 frames of track 1, and plays.
  EXPECT_EQ(drive->Log(), (std::vector<std::string>{"pause", "seek track 1 2:52.20", "play"}));
  // Track 1 starts at 150, plus 172 s × 75 plus the 20 frames of the seek.
  EXPECT_EQ(DriveFrame(), 150 + 172 * 75 + 20);
  RunSeconds(2);
  EXPECT_EQ(engine->ElapsedMinutes() * 60 + engine->ElapsedSeconds(), 174);
}

TEST_F(EngineTest, ScanningStopsAtTheTrackEdges) {
  Start(EvenDisc(2, 100));
  RunSeconds(3);
  engine->NextPressed();
  for (int i = 0; i < 40; ++i) engine->NextRepeat();
  // The forward target is clamped at the track length (100 s).
  EXPECT_EQ(engine->ScanTarget(), 100);
  engine->NextReleased();
  engine->PreviousPressed();
  for (int i = 0; i < 40; ++i) engine->PreviousRepeat();
  // The backward target is clamped at 0.
  EXPECT_EQ(engine->ScanTarget(), 0);
}

TEST_F(EngineTest, CustomPlayList313PlaysThreeOneThreeAndStops) {
  Start(EvenDisc(3, 20));
  // Play-list values are zero-based disc tracks: tracks 3, 1, 3.
  engine->Disc().PlayList = {2, 0, 2};
  engine->CustomPlayList();
  ASSERT_TRUE(engine->CustomMode());
  std::vector<int> tracks = {engine->PositionTrack()};
  // 900 ticks (90 s) bound the 60 s the list should take, so the loop cannot run forever.
  for (int i = 0; i < 900 && engine->Playing(); ++i) {
    RunTicks(1);
    // A new disc track is recorded only while playing, so the final stop adds nothing.
    if (engine->Playing() && engine->PositionTrack() != tracks.back()) tracks.push_back(engine->PositionTrack());
  }
  EXPECT_EQ(tracks, (std::vector<int>{2, 0, 2}));
  EXPECT_FALSE(engine->Playing());
  EXPECT_EQ(engine->CurrentIndex(), 0);
  // Entry 0 is disc track 3, which starts at 150 + 2 × 1500; the seek lands 2 frames in.
  EXPECT_EQ(DriveFrame(), 150 + 2 * 20 * 75 + 2);  // entry 0 is disc track 3
}

TEST_F(EngineTest, CustomPlayListAskedForWhenMissing) {
  Start(EvenDisc(3, 20));
  prompter.answer = true;
  editor.playList = {1, 0};
  engine->CustomPlayList();
  ASSERT_EQ(prompter.Calls().size(), 1u);
  // With no play list the engine asks first, with prompt id 50. A Yes opens the editor.
  EXPECT_EQ(prompter.Calls()[0].id, 50);
  EXPECT_TRUE(engine->CustomMode());
  EXPECT_EQ(engine->Disc().Modified, 1);
  // The edited list {1, 0} starts with disc track 2, zero-based 1.
  EXPECT_EQ(engine->PositionTrack(), 1);
  engine->CustomPlayList();  // off again: the entry is the track playing
  EXPECT_FALSE(engine->CustomMode());
  // Leaving custom mode keeps the disc track that is playing, as a normal entry.
  EXPECT_EQ(engine->CurrentIndex(), 1);

  prompter.Clear();
  engine->Disc().PlayList.clear();
  prompter.answer = false;
  engine->CustomPlayList();
  EXPECT_FALSE(engine->CustomMode());
  // The No answer leaves the editor unopened: its count is still the one from the first call.
  EXPECT_EQ(editor.opened, 1);
}

TEST_F(EngineTest, EditedPlayListThatBecomesEmptyEndsCustomMode) {
  Start(EvenDisc(3, 20));
  engine->Disc().PlayList = {2, 1};
  engine->CustomPlayList();
  editor.playList = {};
  engine->EditCustomPlayList();
  // An edit that empties the list drops custom mode and falls back to entry 0.
  EXPECT_FALSE(engine->CustomMode());
  EXPECT_TRUE(engine->Disc().PlayList.empty());
  EXPECT_EQ(engine->CurrentIndex(), 0);
}

}  // namespace
}  // namespace kv::playback
