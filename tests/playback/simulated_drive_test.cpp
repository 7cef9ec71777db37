/*
 * Tests SimulatedDrive, an in-memory CD drive whose queries return optional values and whose
 * commands return success flags. Insert loads a table of contents and raises a media-changed flag
 * that a single read clears. Play, Pause, Seek and the door change the mode, and the clock calls
 * move the position only while playing. Failures can be injected separately for queries and for
 * commands.
 */
#include <gtest/gtest.h>

#include "player/playback/simulated_drive.h"

namespace kv::playback {
namespace {

// There are three audio tracks at 2 s, 32 s and 72 s and a lead-out at 102 s, counted in frames of
// 75 per second: 150, 2400, 5400 and 7650.
TableOfContents ThreeTracks() {
  TableOfContents toc;
  toc.trackOffsets = {150, 150 + 30 * 75, 150 + 70 * 75};
  toc.trackIsAudio = {true, true, true};
  toc.leadOut = 150 + 100 * 75;
  return toc;
}

TEST(SimulatedDriveTest, NoDiscAnswersNothing) {
  SimulatedDrive drive;
  EXPECT_EQ(drive.MediaPresent(), false);
  EXPECT_EQ(drive.TrackCount(), std::nullopt);
  EXPECT_EQ(drive.Mode(), DriveMode::NotReady);
  // Without a disc every query gives nullopt or false and every command fails.
  EXPECT_FALSE(drive.Play());
  EXPECT_FALSE(drive.Seek(Msf{0, 3, 0}));
}

TEST(SimulatedDriveTest, PlaysFromThePositionToTheEndAndStops) {
  SimulatedDrive drive;
  drive.Insert(ThreeTracks());
  // MediaChanged reports each change once, then reads false until the next change.
  EXPECT_TRUE(drive.MediaChanged());
  EXPECT_FALSE(drive.MediaChanged());
  EXPECT_EQ(drive.Mode(), DriveMode::Stopped);
  EXPECT_EQ(drive.Position(), (Msf{0, 2, 0}));
  drive.AdvanceMilliseconds(1000);  // stopped: the clock runs, the position does not
  EXPECT_EQ(drive.Position(), (Msf{0, 2, 0}));

  ASSERT_TRUE(drive.Play());
  for (int i = 0; i < 10; ++i) drive.AdvanceMilliseconds(100);
  // Ten steps of 100 ms make one second, so the position goes from 0:02:00 to 0:03:00.
  EXPECT_EQ(drive.Position(), (Msf{0, 3, 0}));
  EXPECT_EQ(drive.Mode(), DriveMode::Playing);

  // Track 3 starts at frame 5400, and 20 s plus 70 frames adds 1570 to make 6970. Five more frames
  // give 6975, which is 93 s or 1:33:00.
  ASSERT_TRUE(drive.Seek(Tmsf{3, 0, 20, 70}));
  EXPECT_EQ(drive.Mode(), DriveMode::Stopped);  // a seek leaves the drive stopped
  ASSERT_TRUE(drive.Play());
  drive.AdvanceFrames(5);
  EXPECT_EQ(drive.Position(), (Msf{1, 33, 0}));  // 0:02 + 70 s + 20.70 s + 5 frames
  // Sixty more seconds run past the lead-out, so playback stops on frame 7649, the last one before
  // it.
  drive.AdvanceMilliseconds(60000);
  EXPECT_EQ(drive.Mode(), DriveMode::Stopped);
  EXPECT_EQ(drive.Position(), Msf::FromFrames(ThreeTracks().leadOut - 1));
  EXPECT_FALSE(drive.Play());  // nothing left to play
}

TEST(SimulatedDriveTest, PauseHoldsThePositionAndPlayResumes) {
  SimulatedDrive drive;
  drive.Insert(ThreeTracks());
  drive.Play();
  drive.AdvanceFrames(40);
  ASSERT_TRUE(drive.Pause());
  EXPECT_EQ(drive.Mode(), DriveMode::Paused);
  drive.AdvanceFrames(40);
  // Forty frames of play from 150 give 190. The 40 frames while paused add nothing, and the 10
  // after resuming bring it to 200.
  EXPECT_EQ(drive.Position()->ToFrames(), 190);
  drive.Play();
  drive.AdvanceFrames(10);
  EXPECT_EQ(drive.Position()->ToFrames(), 200);
}

TEST(SimulatedDriveTest, SeeksAreClampedToTheDisc) {
  SimulatedDrive drive;
  drive.Insert(ThreeTracks());
  // A seek before 0:02:00 is clamped to the first track's start, and one past the end to lead-out
  // minus one frame. Track numbers outside 1 to 3 make the seek fail instead.
  ASSERT_TRUE(drive.Seek(Msf{0, 0, 10}));
  EXPECT_EQ(drive.Position(), (Msf{0, 2, 0}));
  ASSERT_TRUE(drive.Seek(Msf{90, 0, 0}));
  EXPECT_EQ(drive.Position()->ToFrames(), ThreeTracks().leadOut - 1);
  EXPECT_FALSE(drive.Seek(Tmsf{4, 0, 0, 0}));
  EXPECT_FALSE(drive.Seek(Tmsf{0, 0, 0, 0}));
}

TEST(SimulatedDriveTest, DoorTakesTheDiscOutAndBringsItBack) {
  SimulatedDrive drive;
  drive.Insert(ThreeTracks());
  drive.MediaChanged();
  drive.Play();
  // Opening the door removes the disc and counts as a media change. Closing it reloads the same
  // table of contents, counts another change and leaves the drive stopped at the start.
  ASSERT_TRUE(drive.SetDoor(true));
  EXPECT_EQ(drive.MediaPresent(), false);
  EXPECT_EQ(drive.Mode(), DriveMode::Open);
  EXPECT_TRUE(drive.MediaChanged());
  ASSERT_TRUE(drive.SetDoor(false));
  EXPECT_EQ(drive.MediaPresent(), true);
  EXPECT_TRUE(drive.MediaChanged());
  EXPECT_EQ(drive.Mode(), DriveMode::Stopped);
  EXPECT_EQ(drive.Position(), (Msf{0, 2, 0}));
  // The log holds one string per command, and Insert is not among them.
  EXPECT_EQ(drive.Log(), (std::vector<std::string>{"play", "door open", "door closed"}));
}

TEST(SimulatedDriveTest, InjectedFailures) {
  SimulatedDrive drive;
  drive.Insert(ThreeTracks());
  // With queries failing, every query yields nullopt although a disc is present.
  drive.SetQueriesFail(true);
  EXPECT_EQ(drive.MediaPresent(), std::nullopt);
  EXPECT_EQ(drive.TrackCount(), std::nullopt);
  EXPECT_EQ(drive.Position(), std::nullopt);
  drive.SetQueriesFail(false);
  drive.SetCommandsFail(true);
  // With commands failing, Play returns false and the mode stays stopped.
  EXPECT_FALSE(drive.Play());
  EXPECT_EQ(drive.Mode(), DriveMode::Stopped);
}

}  // namespace
}  // namespace kv::playback
