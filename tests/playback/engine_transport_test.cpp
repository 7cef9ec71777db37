// The engine's transport on a simulated drive: start-up, media changes, eject, pause, stop.

#include "tests/playback/engine_fixture.h"

namespace kv::playback {
namespace {

using EngineTest = fakes::EngineFixture;
using fakes::EvenDisc;

// The fixture's demo disc has four tracks of 30 seconds, so track 1 begins at frame 150 and the
// engine starts it two frames in; auto-connect is off, so the first lines show no lookup text.
TEST_F(EngineTest, ADiscFoundAtStartUpPlaysFromTrack1) {
  settings.cddbAutoConnect = 0;  // no lookup texts in front of the titles
  Start(EvenDisc(4, 30));
  EXPECT_TRUE(engine->AudioDisc());
  EXPECT_TRUE(engine->Playing());
  EXPECT_EQ(engine->CurrentIndex(), 0);
  EXPECT_EQ(drive->Mode(), DriveMode::Playing);
  // 150 + 2 = 152.
  EXPECT_EQ(DriveFrame(), 152);  // track start + 2 frames
  RunSeconds(5);
  EXPECT_EQ(engine->ElapsedSeconds(), 5);
  EXPECT_EQ(view.state.trackNumber, 1);
  EXPECT_EQ(view.state.line1, "New artist");
  EXPECT_EQ(view.state.line2, "New disc");
}

TEST_F(EngineTest, RequestedTrackAtStartUp) {
  // The requested track number counts from 1 while CurrentIndex counts from 0, so track 3 is index
  // 2.
  Start(EvenDisc(4, 30), 3);
  EXPECT_EQ(engine->CurrentIndex(), 2);
  // Two whole tracks of 30 × 75 frames come before track 3, so 150 + 4500 + 2 = 4652.
  EXPECT_EQ(DriveFrame(), 150 + 2 * 30 * 75 + 2);
  EXPECT_TRUE(engine->Playing());
}

TEST_F(EngineTest, NoDiscThenAnInsertedDiscStartsWithinOneAndAHalfSeconds) {
  Start(std::nullopt);
  EXPECT_FALSE(engine->AudioDisc());
  EXPECT_EQ(engine->CurrentIndex(), -1);
  EXPECT_EQ(view.state.line1, "No audio disc");
  EXPECT_EQ(view.state.line2, "Please insert an audio disc");
  EXPECT_EQ(view.state.line3, "No disc");
  engine->Play();
  engine->TrackButton(3);
  // Play and TrackButton must issue no drive command while no audio disc is known.
  EXPECT_TRUE(drive->Log().empty());  // commands without an audio disc do nothing

  drive->Insert(EvenDisc(4, 30));
  // Fifteen ticks cover the one and a half seconds the test allows for noticing the inserted disc.
  RunTicks(15);
  EXPECT_TRUE(engine->AudioDisc());
  EXPECT_TRUE(engine->Playing());
  EXPECT_EQ(engine->CurrentIndex(), 0);
  EXPECT_EQ(drive->Mode(), DriveMode::Playing);
  EXPECT_FALSE(view.state.noDisc);
}

TEST_F(EngineTest, NoDeviceAtAll) {
  // The services handed in name no drive, so StartUp and every command and tick below must cope
  // with having no device.
  engine = std::make_unique<PlayerEngine>(
      settings, PlayerEngine::Services{view, prompter, store, cddb, random, shuffle, &editor, &mixer});
  engine->StartUp();
  engine->Play();
  engine->Eject();
  engine->Over10Button();
  for (int i = 0; i < 20; ++i) engine->Tick();
  EXPECT_FALSE(engine->AudioDisc());
  EXPECT_FALSE(engine->Playing());
  EXPECT_EQ(engine->TensDigit(), 0);
  EXPECT_EQ(view.state.line1, "No audio disc");
}

TEST_F(EngineTest, OneTrackDiscs) {
  struct Case {
    int ignoreOneTrack;
    int tracks;
    bool audio;
  };
  // A one-track disc counts as audio only while ignoreOneTrackCD is 0; a two-track disc counts
  // either way.
  const Case cases[] = {{1, 1, false}, {0, 1, true}, {1, 2, true}};
  for (const Case& c : cases) {
    settings.ignoreOneTrackCD = c.ignoreOneTrack;
    Start(EvenDisc(c.tracks, 30));
    EXPECT_EQ(engine->AudioDisc(), c.audio) << c.ignoreOneTrack << " " << c.tracks;
  }
}

TEST_F(EngineTest, EjectWhilePlayingStopsAndOpensEjectAgainCloses) {
  Start(EvenDisc(4, 30));
  RunSeconds(2);
  // Clearing the log leaves only the commands the eject sends.
  drive->ClearLog();
  engine->Eject();
  EXPECT_TRUE(drive->DoorOpen());
  ASSERT_GE(drive->Log().size(), 2u);
  EXPECT_EQ(drive->Log().front(), "stop");
  EXPECT_EQ(drive->Log().back(), "door open");
  EXPECT_FALSE(engine->Playing());
  // Fifteen ticks give the media poll time to see the open door and drop the disc.
  RunTicks(15);
  EXPECT_FALSE(engine->AudioDisc());
  EXPECT_TRUE(view.state.noDisc);

  // A second Eject closes the door; the disc is still in the drive, so it is found again and
  // starts playing on its own.
  engine->Eject();
  EXPECT_FALSE(drive->DoorOpen());
  RunTicks(15);
  EXPECT_TRUE(engine->AudioDisc());
  EXPECT_TRUE(engine->Playing());  // the disc is back and plays
}

TEST_F(EngineTest, PauseTwiceResumes) {
  Start(EvenDisc(4, 30));
  RunSeconds(3);
  engine->Pause();
  EXPECT_TRUE(engine->Paused());
  EXPECT_FALSE(engine->Playing());
  EXPECT_EQ(drive->Mode(), DriveMode::Paused);
  const int frame = DriveFrame();
  RunSeconds(2);
  // While paused the drive position must not move.
  EXPECT_EQ(DriveFrame(), frame);
  EXPECT_TRUE(engine->Paused());  // the mode poll agrees
  engine->Pause();
  EXPECT_TRUE(engine->Playing());
  EXPECT_EQ(drive->Mode(), DriveMode::Playing);
  RunSeconds(1);
  // One second of play is 75 frames.
  EXPECT_EQ(DriveFrame(), frame + 75);
}

TEST_F(EngineTest, StopGoesBackToTrack1WithoutPlaying) {
  Start(EvenDisc(4, 30));
  // Stop must go back to index 0 and frame 152 from a later track, without starting play.
  engine->GoToEntry(2);
  RunSeconds(3);
  engine->Stop();
  EXPECT_FALSE(engine->Playing());
  EXPECT_FALSE(engine->Paused());
  EXPECT_EQ(engine->CurrentIndex(), 0);
  EXPECT_EQ(DriveFrame(), 152);
  RunSeconds(2);
  EXPECT_EQ(DriveFrame(), 152);
  EXPECT_EQ(drive->Mode(), DriveMode::Stopped);
  engine->Play();
  RunSeconds(1);
  EXPECT_EQ(DriveFrame(), 152 + 75);
}

TEST_F(EngineTest, PlayFollowsADriveStartedFromOutside) {
  Start(EvenDisc(4, 30));
  engine->Stop();
  // Playing the drive directly bypasses the engine; within three ticks the mode poll must take
  // over the drive's Playing and Paused modes.
  drive->Play();  // another program
  RunTicks(3);
  EXPECT_TRUE(engine->Playing());
  drive->Pause();
  RunTicks(3);
  EXPECT_TRUE(engine->Paused());
}

}  // namespace
}  // namespace kv::playback
