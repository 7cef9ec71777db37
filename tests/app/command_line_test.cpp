/*
 * Tests how a command line becomes a request (drive, track, database path), how argv is joined
 * into one line, how a second start's text is collected byte by byte, and what a second start
 * plans against the drive and track already open. Each test walks a case table through the
 * function and checks the fields one by one, streaming the input line so that a failure names its
 * case. A line the parser does not know yields an empty drive and track 0, while a usable play
 * line with no valid number yields track 1.
 */
#include "player/app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kv::app {
namespace {

// The file name must begin with "Track", in any case ("Piste07" falls back to 1), and only leading
// digits count, so 0, a sign or a blank all give track 1. A cdda address is turned into a /dev
// path, and a trailing "Track%20N.wav" supplies N.
TEST(CommandLineTest, FormsAndWhatTheyRequest) {
  struct Case {
    const char* line;
    CommandLineRequest want;
  } cases[] = {
      // The Windows forms.
      {"play D:\\Track12.cda", {"D", 12, ""}},
      {"play d:\\track3.cda", {"d", 3, ""}},  // "3." reads as 3
      {"play D:\\", {"D", 1, ""}},
      {"PLAY E:\\Track01.cda", {"E", 1, ""}},
      {"play D:\\Track07.cda extra words", {"D", 7, ""}},
      {"play   D:\\Track07.cda", {"D", 7, ""}},
      {"play D:\\Piste07.cda", {"D", 1, ""}},
      {"play D:\\TRACK", {"D", 1, ""}},  // no digits: the default track 1, never track 0
      {"play D:\\Track00.cda", {"D", 1, ""}},
      {"play D:\\Track-1.cda", {"D", 1, ""}},  // leading digits only: no sign
      {"play D:\\Track+3.cda", {"D", 1, ""}},
      {"play D:\\Track 7.cda", {"D", 1, ""}},  // ... and no blanks
      {"play D:", {"D", 1, ""}},
      {"play DD\\Track07.cda", {"", 0, ""}},
      {"play", {"", 0, ""}},
      {"player D:\\Track07.cda", {"", 0, ""}},
      {"", {"", 0, ""}},
      // Database files.
      {"C:\\Discs\\Mine.DBD", {"", 0, "C:\\Discs\\Mine.DBD"}},
      {"C:\\Discs\\Mine.dbx", {"", 0, ""}},
      {"/home/me/My Discs/Mine.dbd", {"", 0, "/home/me/My Discs/Mine.dbd"}},
      {"/home/me/archive.dbd.old", {"", 0, ""}},
      {"play /home/me/Mine.dbd", {"", 0, ""}},
      // The Linux forms.
      {"play /dev/sr0", {"/dev/sr0", 1, ""}},
      {"play /dev/sr1 5", {"/dev/sr1", 5, ""}},
      {"play /dev/sr1 0", {"/dev/sr1", 1, ""}},
      {"play cdda://sr0", {"/dev/sr0", 1, ""}},
      {"play cdda://sr1 4", {"/dev/sr1", 4, ""}},
      {"play cdda:///dev/sr0", {"/dev/sr0", 1, ""}},
      // The desktop's address of an inserted disc ends with '/'.
      {"play cdda://sr0/", {"/dev/sr0", 1, ""}},
      {"play cdda:///dev/sr0/", {"/dev/sr0", 1, ""}},
      {"play cdda://sr1/ 2", {"/dev/sr1", 2, ""}},
      {"play cdda://sr0/Track%203.wav", {"/dev/sr0", 3, ""}},
      {"play cdda:///dev/sr2/Track%2011.wav", {"/dev/sr2", 11, ""}},
      {"play cdda://", {"", 0, ""}},
      {"play /home/me/disc.cue", {"/home/me/disc.cue", 1, ""}},
      {"play /home/me/My Disc.CUE 7", {"/home/me/My Disc.CUE", 7, ""}},
      {"play /home/me/disc.toc 2", {"/home/me/disc.toc", 2, ""}},
      {"play /home/me/disc.wav", {"", 0, ""}},
      {"play /dev/", {"", 0, ""}},
  };
  // The fields are checked separately, so one bad case reports every field that is off.
  for (const Case& c : cases) {
    CommandLineRequest got = ParseCommandLine(c.line);
    EXPECT_EQ(got.drive, c.want.drive) << c.line;
    EXPECT_EQ(got.track, c.want.track) << c.line;
    EXPECT_EQ(got.databasePath, c.want.databasePath) << c.line;
  }
}

// argv[0] is skipped. With only the program name the result is empty, and an argument that holds a
// blank is joined as is.
TEST(CommandLineTest, ArgumentsAreJoinedBySingleBlanks) {
  const char* argv[] = {"kvcdplay", "play", "/home/me/My Disc.cue", "3"};
  EXPECT_EQ(JoinArguments(4, argv), "play /home/me/My Disc.cue 3");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

TEST(SecondStartTest, BufferCollectsUpToTheZeroByteAndCutsLongTexts) {
  SecondStartBuffer buffer;
  EXPECT_EQ(buffer.Feed('\0'), std::nullopt) << "an empty text is nothing";
  for (char c : std::string("play E:\\Track02.cda")) EXPECT_EQ(buffer.Feed(c), std::nullopt);
  EXPECT_EQ(buffer.Feed('\0'), "play E:\\Track02.cda");

  // The a to z pattern makes a cut at the wrong place show up as a different text, not just a
  // shorter one.
  std::string longText(250, 'x');
  for (std::size_t i = 0; i < longText.size(); ++i) longText[i] = static_cast<char>('a' + i % 26);
  for (char c : longText) buffer.Feed(c);
  auto got = buffer.Feed('\0');
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, longText.substr(0, 199)) << "199 characters and the terminating zero fit";

  // These lengths sit around the limit: 198 and 199 come back whole and 200 is cut to 199. Because
  // the case runs right after an overflow, it also shows that nothing from the earlier text
  // remains.
  for (std::size_t n : {198u, 199u, 200u}) {
    for (char c : longText.substr(0, n)) buffer.Feed(c);
    got = buffer.Feed('\0');
    ASSERT_TRUE(got) << n;
    EXPECT_EQ(*got, longText.substr(0, std::min<std::size_t>(n, 199))) << n;
  }

  for (char c : std::string("C:\\a.dbd")) buffer.Feed(c);
  EXPECT_EQ(buffer.Feed('\0'), "C:\\a.dbd") << "the buffer starts over after a text";
}

// The lambda decides which drive names exist. changeDrive is expected only when the requested
// drive exists and differs from the open one, with drive letters compared without case ("e"
// against open "E"). An unknown drive keeps the open one but still plays the track. A database
// line neither changes drive nor plays.
TEST(SecondStartTest, PlanFollowsDriveAndTrack) {
  auto drives = [](const std::string& name) { return name == "/dev/sr0" || name == "/dev/sr1" || name == "D" || name == "E"; };
  struct Case {
    const char* line;
    const char* openDrive;
    int currentTrack;
    SecondStartPlan want;
  } cases[] = {
      {"play E:\\Track02.cda", "D", 5, {true, "E", true, 2}},
      {"play e:\\Track02.cda", "E", 5, {false, "E", true, 2}},
      {"play E:\\Track02.cda", "E", 2, {false, "E", false, 2}},  // already playing: nothing changes
      {"play /dev/sr1 3", "/dev/sr0", 3, {true, "/dev/sr1", true, 3}},
      {"play /dev/sr0 3", "/dev/sr0", 3, {false, "/dev/sr0", false, 3}},
      {"play F:\\Track04.cda", "/dev/sr0", 1, {false, "/dev/sr0", true, 4}},  // F is no drive here
      {"C:\\a.dbd", "/dev/sr0", 1, {false, "/dev/sr0", false, 0}},
      {"play E:\\TRACK", "D", 5, {true, "E", true, 1}},
      {"play E:\\Track00.cda", "E", 5, {false, "E", true, 1}},
      {"play E:\\Track00.cda", "E", 1, {false, "E", false, 1}},
  };
  for (const Case& c : cases) {
    SecondStartPlan got = PlanSecondStart(ParseCommandLine(c.line), c.openDrive, c.currentTrack, drives);
    EXPECT_EQ(got.changeDrive, c.want.changeDrive) << c.line;
    EXPECT_EQ(got.drive, c.want.drive) << c.line;
    EXPECT_EQ(got.playTrack, c.want.playTrack) << c.line;
    // The track is compared only when a play is expected, since these cases fix no track for a
    // plan that plays nothing.
    if (c.want.playTrack) {
      EXPECT_EQ(got.track, c.want.track) << c.line;
    }
  }
}

// A request that names no track (or one before the first) never becomes a play order for track 0 or
// below: it plays track 1.
TEST(SecondStartTest, PlanNeverPlaysATrackBeforeTheFirst) {
  // The request is built by hand so that tracks of 0 and below, which the parser never produces,
  // reach PlanSecondStart.
  auto drives = [](const std::string& name) { return name == "D" || name == "E"; };
  for (int track : {0, -1, -7}) {
    CommandLineRequest request{"E", track, ""};
    SecondStartPlan changed = PlanSecondStart(request, "D", 4, drives);
    EXPECT_TRUE(changed.playTrack) << track;
    EXPECT_EQ(changed.track, 1) << track;
    SecondStartPlan same = PlanSecondStart(request, "E", 4, drives);
    EXPECT_TRUE(same.playTrack) << track;
    EXPECT_EQ(same.track, 1) << track;
    EXPECT_FALSE(PlanSecondStart(request, "E", 1, drives).playTrack) << "track 1 is already the current one";
  }
}

}  // namespace
}  // namespace kv::app
