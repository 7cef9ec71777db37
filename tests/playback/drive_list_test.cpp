/*
 * Tests DriveList. Devices are listed ahead of images, with kMaxEntries entries at most. Duplicate
 * and non-image paths are refused. Open builds a drive from an entry's index. The hardware test is
 * skipped without a drive or a disc.
 */
#include <gtest/gtest.h>

#include "player/playback/drive_list.h"
#include "player/playback/audio_out.h"
#include "player/playback/software_gain.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"

namespace kv::playback {
namespace {

TEST(DriveListTest, DevicesFirstThenImagesAtMostTen) {
  test::ScratchDir dir;
  std::string error;
  // Nine images, each a single 80-frame track.
  for (int i = 0; i < 9; ++i)
    ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "d" + std::to_string(i), {80}, error)) << error;
  DriveList list;
  ASSERT_TRUE(list.AddImage((dir / "d0.cue").string()));
  EXPECT_FALSE(list.AddImage((dir / "d0.cue").string()));  // listed already
  // The devices go in front of the image added earlier, so d0 moves to index 2.
  list.SetDevices({"/dev/sr0", "/dev/sr1"});
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.Entries()[0].name, "/dev/sr0");
  EXPECT_EQ(list.Entries()[2].kind, DriveEntry::Kind::Image);
  for (int i = 1; i < 9; ++i) list.AddImage((dir / ("d" + std::to_string(i) + ".cue")).string());
  // 2 devices and 8 images make 10 entries. d8 is not added, so d7 is last.
  EXPECT_EQ(list.Size(), DriveList::kMaxEntries);
  EXPECT_EQ(list.Entries().back().name, (dir / "d7.cue").string());
  // d3 comes after 2 devices and d0 to d2: index 5.
  EXPECT_EQ(list.Find((dir / "d3.cue").string()), 5);
  EXPECT_EQ(list.Find("nothing"), -1);
}

TEST(DriveListTest, OnlyImagesAreAdded) {
  test::ScratchDir dir;
  test::WriteFile(dir / "notes.txt", "not a disc\n");
  DriveList list;
  EXPECT_FALSE(list.AddImage((dir / "notes.txt").string()));
  EXPECT_FALSE(list.AddImage((dir / "missing.cue").string()));
  EXPECT_EQ(list.Size(), 0u);
}

TEST(DriveListTest, ScanKeepsImagesAndOpensThem) {
  test::ScratchDir dir;
  std::string error;
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", {100, 90}, error)) << error;
  DriveList list;
  ASSERT_TRUE(list.AddImage((dir / "disc.cue").string()));
  // A scan may add devices, but each one comes before the kept image.
  list.ScanDevices();  // a machine without a drive lists none (libcdio answers NULL)
  int image = list.Find((dir / "disc.cue").string());
  ASSERT_GE(image, 0);
  for (int i = 0; i < image; ++i) EXPECT_EQ(list.Entries()[i].kind, DriveEntry::Kind::Device);
  AudioOut out(MakeNullSink());
  SoftwareGain gain;
  auto drive = list.Open(static_cast<size_t>(image), out, gain, error);
  ASSERT_TRUE(drive) << error;
  EXPECT_EQ(drive->TrackCount(), 2);
  // An index equal to Size() is out of range, so Open fails.
  EXPECT_FALSE(list.Open(list.Size(), out, gain, error));
}

TEST(HardwareDriveTest, FirstDriveWhenThereIsOne) {
  DriveList list;
  list.ScanDevices();
  if (list.Size() == 0) GTEST_SKIP() << "no CD drive on this machine";
  AudioOut out(MakeNullSink());
  SoftwareGain gain;
  std::string error;
  auto drive = list.Open(0, out, gain, error);
  ASSERT_TRUE(drive) << error;
  auto present = drive->MediaPresent();
  if (!present || !*present) GTEST_SKIP() << "no disc in " << drive->Name();
  ASSERT_TRUE(drive->TrackCount());
  EXPECT_GT(*drive->TrackCount(), 0);
  EXPECT_TRUE(drive->Toc()->IsValid());
}

}  // namespace
}  // namespace kv::playback
