// `kvcd discid` of an image: the same two lines as for its table of contents given as text.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/kvcd_runner.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"

namespace kv::playback {
namespace {

// Runs kvcd with stderr merged into the returned text and passes its exit status out through
// status.
std::string RunKvcd(const std::string& args, const test::ScratchDir&, int& status) {
  const test::KvcdRun run = test::RunKvcd(args, {.mergeStderr = true});
  status = run.status;
  return run.out;
}

TEST(KvcdDiscidTest, AnImageIdentifiesAsItsTableOfContents) {
  test::ScratchDir dir;
  const std::vector<int> frames = {163, 190, 225, 101};
  std::string error;
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", frames, error)) << error;
  // The text form is "toc:" and the track count, then each track's start frame and the lead-out;
  // the first track starts at 150 and the lead-out is 150 + 679 = 829.
  std::string toc = "toc:4";
  int leadOut = 150;
  for (int lsn : demodisc::TrackStartLsns(frames)) toc += "," + std::to_string(lsn + 150);
  for (int f : frames) leadOut += f;
  toc += "," + std::to_string(leadOut);

  int status = 0;
  const std::string fromText = RunKvcd("discid " + toc, dir, status);
  ASSERT_EQ(status, 0) << fromText;
  const std::string fromImage = RunKvcd("discid '" + (dir / "disc.cue").string() + "'", dir, status);
  ASSERT_EQ(status, 0) << fromImage;
  EXPECT_EQ(fromImage, fromText);
  // The output must hold a line that begins with "internal ".
  EXPECT_NE(fromImage.find("\ninternal "), std::string::npos) << fromImage;

  RunKvcd("discid '" + (dir / "missing.cue").string() + "'", dir, status);
  // A source that names no file is a bad argument, status 2.
  EXPECT_EQ(status, 2);
  test::WriteFile(dir / "notes.txt", "not a disc\n");
  RunKvcd("discid '" + (dir / "notes.txt").string() + "'", dir, status);
  // A file that exists but is no disc image gives status 1.
  EXPECT_EQ(status, 1);
}

// The titles a sheet carries follow the ids, for the terminal in UTF-8.
TEST(KvcdDiscidTest, TheDiscsOwnTitlesFollowTheIds) {
  test::ScratchDir dir;
  std::string error;
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", {163, 190}, error)) << error;
  // The sheet's titles are Latin-1 bytes; track 2 starts at 00:02:13, that is 2 × 75 + 13 = 163
  // frames, right after the first track.
  test::WriteFile(dir / "titled.cue",
                  "PERFORMER \"Bj\xf6rn & Co\"\nTITLE \"Caf\xe9\"\nFILE disc.bin BINARY\n"
                  "TRACK 01 AUDIO\nTITLE \"First\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:13\n");
  int status = 0;
  const std::string plain = RunKvcd("discid '" + (dir / "disc.cue").string() + "'", dir, status);
  ASSERT_EQ(status, 0) << plain;
  const std::string titled = RunKvcd("discid '" + (dir / "titled.cue").string() + "'", dir, status);
  ASSERT_EQ(status, 0) << titled;
  // The titles are printed in UTF-8 after the ids, and only track 1 carries a title, so only track
  // 01 gets a line.
  EXPECT_EQ(titled, plain + "cd-text performer: Bj\xc3\xb6rn & Co\ncd-text title: Caf\xc3\xa9\n"
                            "cd-text track 01: First\n");
}

}  // namespace
}  // namespace kv::playback
