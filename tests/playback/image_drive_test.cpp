/*
 * Tests the image drive over a demo disc with odd track lengths, written fresh into a scratch
 * folder before each test. The tests check the table of contents it reports and eject and reload
 * through the door. They also cover an image removed while ejected, and a cdrdao TOC read over the
 * same bin file, whose played audio is recorded to WAV and compared byte for byte with the bin.
 * Files that are no disc images must be refused with an error text.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "player/playback/audio_out.h"
#include "player/playback/image_drive.h"
#include "player/playback/software_gain.h"
#include "tests/playback/wav_reader.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"

namespace kv::playback {
namespace {

// Short tracks with odd frame counts, so every offset is checked to the frame.
const std::vector<int> kTrackFrames = {163, 190, 225, 101};

// SetUp writes disc.cue and disc.bin; cue keeps the sheet's full path for the tests to open.
struct ImageFixture : ::testing::Test {
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", kTrackFrames, error)) << error;
    cue = (dir / "disc.cue").string();
  }
  test::ScratchDir dir;
  std::string cue;
  SoftwareGain gain;
};

TEST_F(ImageFixture, TableOfContentsIsTheGeneratorsLayout) {
  AudioOut out(MakeNullSink());
  std::string error;
  auto drive = OpenImageDrive(cue, out, gain, error);
  ASSERT_TRUE(drive) << error;
  EXPECT_TRUE(drive->PlaysDigitally());
  EXPECT_EQ(drive->MediaPresent(), true);
  EXPECT_FALSE(drive->MediaChanged());
  ASSERT_EQ(drive->TrackCount(), 4);
  std::vector<int> starts = demodisc::TrackStartLsns(kTrackFrames);
  for (int t = 1; t <= 4; ++t) {
    // Track starts are the generator's sector numbers shifted by the 150 frames before track 1.
    EXPECT_EQ(drive->TrackStart(t)->ToFrames(), starts[t - 1] + 150) << t;
    // The last track is reported one frame shorter than written, so the lengths are 163, 190, 225
    // and 100.
    int expectedLength = kTrackFrames[t - 1] - (t == 4 ? 1 : 0);
    EXPECT_EQ(drive->TrackLength(t)->ToFrames(), expectedLength) << t;
  }
  // 163 + 190 + 225 + 101 = 679 frames of audio, plus 150 gives a lead-out of 829.
  EXPECT_EQ(drive->Toc()->leadOut, 163 + 190 + 225 + 101 + 150);
  EXPECT_EQ(drive->DiscLength()->ToFrames(), 163 + 190 + 225 + 101 - 1);
  EXPECT_EQ(drive->Mode(), DriveMode::Stopped);
  // Stopped after opening, the drive sits at 0:02:00, frame 150, the start of track 1.
  EXPECT_EQ(drive->Position(), (Msf{0, 2, 0}));
}

TEST_F(ImageFixture, EjectClosesTheImageAndLoadReopensIt) {
  AudioOut out(MakeNullSink());
  std::string error;
  auto drive = OpenImageDrive(cue, out, gain, error);
  ASSERT_TRUE(drive) << error;
  drive->Play();
  // Opening the door while playing drops the table of contents; Play is refused and the audio
  // output yields no frames.
  ASSERT_TRUE(drive->SetDoor(true));
  EXPECT_EQ(drive->MediaPresent(), false);
  EXPECT_EQ(drive->Toc(), nullptr);
  EXPECT_EQ(drive->Mode(), DriveMode::Open);
  EXPECT_FALSE(drive->Play());
  EXPECT_EQ(out.RunFor(1000), 0);
  ASSERT_TRUE(drive->SetDoor(false));
  EXPECT_EQ(drive->MediaPresent(), true);
  // Closing the door reloads the same image and reports a media change.
  EXPECT_TRUE(drive->MediaChanged());
  EXPECT_EQ(drive->TrackCount(), 4);
  EXPECT_EQ(drive->Mode(), DriveMode::Stopped);
}

TEST_F(ImageFixture, AnImageThatVanishedWhileEjectedStaysOut) {
  AudioOut out(MakeNullSink());
  std::string error;
  auto drive = OpenImageDrive(cue, out, gain, error);
  ASSERT_TRUE(drive) << error;
  drive->SetDoor(true);
  std::filesystem::remove(dir / "disc.bin");
  std::filesystem::remove(dir / "disc.cue");
  // With both files gone, closing the door fails and the drive stays empty.
  EXPECT_FALSE(drive->SetDoor(false));
  EXPECT_EQ(drive->MediaPresent(), false);
}

// "mm:ss:ff" of a frame count, as cdrdao TOC files write lengths and offsets.
std::string TocTime(int frames) {
  char text[16];
  // A minute is 4500 frames and a second 75, so 190 frames gives "00:02:40".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, (frames / 75) % 60, frames % 75);
  return text;
}

TEST_F(ImageFixture, CdrdaoTocOverTheSameBinPlaysTheSameAudio) {
  std::string toc = "CD_DA\n";
  const std::vector<int> starts = demodisc::TrackStartLsns(kTrackFrames);
  // Every track is a stretch of the one bin file from its start for its length, both written as
  // mm:ss:ff.
  for (size_t t = 0; t < kTrackFrames.size(); ++t)
    // libcdio looks for a TOC's data file from the working folder, not the TOC's: name it in full.
    toc += "\nTRACK AUDIO\nFILE \"" + (dir / "disc.bin").string() + "\" " + TocTime(starts[t]) + " " +
           TocTime(kTrackFrames[t]) + "\n";
  test::WriteFile(dir / "disc.toc", toc);
  ASSERT_TRUE(IsDiscImage((dir / "disc.toc").string()));

  std::string error;
  auto sink = OpenWavSink((dir / "out.wav").string(), error);
  ASSERT_TRUE(sink) << error;
  AudioOut out(std::move(sink));
  {
    auto drive = OpenImageDrive((dir / "disc.toc").string(), out, gain, error);
    ASSERT_TRUE(drive) << error;
    ASSERT_EQ(drive->TrackCount(), 4);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(drive->TrackStart(t)->ToFrames(), starts[t - 1] + 150) << t;
    EXPECT_EQ(drive->Toc()->leadOut, 163 + 190 + 225 + 101 + 150);
    // Track 3 at 1 second and 7 frames is 75 + 7 = 82 frames into the track, the offset used in
    // the comparison below.
    ASSERT_TRUE(drive->Seek(Tmsf{3, 0, 1, 7}));
    drive->Play();
    EXPECT_EQ(out.RunFor(3000), 3000);
  }
  // The drive goes out of scope first, then Close finishes the WAV file so it can be read back.
  ASSERT_TRUE(out.Close());
  const std::string bin = test::ReadFile(dir / "disc.bin");
  const auto recorded = fakes::ReadCdWav(test::ReadFile(dir / "out.wav"));
  ASSERT_TRUE(recorded);
  // A CD frame is 2352 bytes and a sample frame 4, so 3000 sample frames are 12000 bytes from
  // frame starts[2] + 82.
  EXPECT_TRUE(*recorded == bin.substr(static_cast<size_t>(starts[2] + 82) * 2352, 3000 * 4));
}

TEST_F(ImageFixture, FilesThatAreNoImagesAreRefused) {
  AudioOut out(MakeNullSink());
  // An empty sheet, a text that is no sheet, and a sheet naming a bin file that does not exist.
  const std::pair<const char*, const char*> cases[] = {
      {"empty.cue", ""},
      {"text.cue", "hello\n"},
      {"nobin.cue", "FILE \"missing.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"},
  };
  for (auto [name, text] : cases) {
    test::WriteFile(dir / name, text);
    std::string error;
    EXPECT_FALSE(OpenImageDrive((dir / name).string(), out, gain, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  std::string error;
  // A path that names no file is refused too.
  EXPECT_FALSE(OpenImageDrive((dir / "absent.cue").string(), out, gain, error));
  EXPECT_FALSE(IsDiscImage((dir / "text.cue").string()));
  EXPECT_TRUE(IsDiscImage(cue));
}

}  // namespace
}  // namespace kv::playback
