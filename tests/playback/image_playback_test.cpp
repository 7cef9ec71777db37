// An image played end to end into a WAV file at full volume: the recording must be the image's own
// samples for exactly the stretches the transport commands ask for. With a virtual sink the audio
// thread consumes only what RunFor allows, so the granularity is one sample frame: every command
// lands on the sample the clock reached.

#include <gtest/gtest.h>

#include <cstring>

#include "player/playback/audio_out.h"
#include "player/playback/image_drive.h"
#include "player/playback/software_gain.h"
#include "tests/playback/wav_reader.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"

namespace kv::playback {
namespace {

const std::vector<int> kTrackFrames = {163, 190, 225, 101};

class Expected {
 public:
  explicit Expected(std::string bin) : bin_(std::move(bin)) {}
  // `frames` sample frames of the image from sample `sample` (counted from the image's start).
  void Add(int64_t sample, int64_t frames, uint32_t gain = 65535) {
    std::string part = bin_.substr(static_cast<size_t>(sample) * 4, static_cast<size_t>(frames) * 4);
    if (gain != 65535) {
      for (size_t i = 0; i + 1 < part.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, part.data() + i, 2);
        s = static_cast<int16_t>(s * int64_t{gain} / 65535);
        std::memcpy(part.data() + i, &s, 2);
      }
    }
    audio_ += part;
  }
  const std::string& Audio() const { return audio_; }

 private:
  std::string bin_;
  std::string audio_;
};

// First sample frame where two recordings differ, for a readable failure.
int64_t FirstDifference(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<int64_t>(i / 4);
  return a.size() == b.size() ? -1 : static_cast<int64_t>(n / 4);
}

TEST(ImagePlaybackTest, RecordingIsTheImagesAudioForTheCommandedStretches) {
  test::ScratchDir dir;
  std::string error;
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", kTrackFrames, error)) << error;
  const std::vector<int> lsn = demodisc::TrackStartLsns(kTrackFrames);
  Expected expected(test::ReadFile(dir / "disc.bin"));

  SoftwareGain gain;  // level 100
  auto sink = OpenWavSink((dir / "out.wav").string(), error);
  ASSERT_TRUE(sink) << error;
  AudioOut out(std::move(sink));
  {
    auto drive = OpenImageDrive((dir / "disc.cue").string(), out, gain, error);
    ASSERT_TRUE(drive) << error;

    // Play from the start for half a second.
    ASSERT_TRUE(drive->Play());
    EXPECT_EQ(out.RunFor(22050), 22050);
    expected.Add(0, 22050);
    EXPECT_EQ(drive->Position(), Msf::FromFrames(150 + 37));

    // A track change: pause, seek to the start of track 3 plus 2 frames, play again.
    drive->Pause();
    ASSERT_TRUE(drive->Seek(Msf::FromFrames(lsn[2] + 150 + 2)));
    drive->Play();
    EXPECT_EQ(out.RunFor(10000), 10000);
    expected.Add(int64_t{lsn[2] + 2} * 588, 10000);

    // Paused, the clock runs and nothing is written; play resumes where it was.
    drive->Pause();
    EXPECT_EQ(drive->Mode(), DriveMode::Paused);
    EXPECT_EQ(out.RunFor(5000), 0);
    drive->Play();
    EXPECT_EQ(out.RunFor(7000), 7000);
    expected.Add(int64_t{lsn[2] + 2} * 588 + 10000, 7000);

    // A seek to a time: track 2 at 0:01 and 20 frames.
    drive->Pause();
    ASSERT_TRUE(drive->Seek(Tmsf{2, 0, 1, 20}));
    drive->Play();
    EXPECT_EQ(out.RunFor(3000), 3000);
    expected.Add(int64_t{lsn[1] + 75 + 20} * 588, 3000);

    // Near the end of the last track: play runs out at the lead-out and stops there.
    ASSERT_TRUE(drive->Seek(Tmsf{4, 0, 1, 0}));
    drive->Play();
    const int64_t left = int64_t{kTrackFrames[3] - 75} * 588;
    EXPECT_EQ(out.RunFor(100000), left);
    expected.Add(int64_t{lsn[3] + 75} * 588, left);
    EXPECT_EQ(drive->Mode(), DriveMode::Stopped);
    EXPECT_EQ(drive->Position()->ToFrames(), drive->Toc()->leadOut - 1);

    // Half volume scales the samples.
    gain.Set(32767);
    ASSERT_TRUE(drive->Seek(Tmsf{1, 0, 0, 0}));
    drive->Play();
    EXPECT_EQ(out.RunFor(588), 588);
    expected.Add(0, 588, 32767);
  }
  ASSERT_TRUE(out.Close());

  auto recorded = fakes::ReadCdWav(test::ReadFile(dir / "out.wav"));
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->size(), expected.Audio().size());
  EXPECT_EQ(FirstDifference(*recorded, expected.Audio()), -1);
}

// Reopening a medium builds the new drive before the old one goes: destroying the old one must not
// detach the new one from the shared audio output.
TEST(ImagePlaybackTest, DestroyingAReplacedDriveKeepsTheNewOnePlaying) {
  test::ScratchDir dir;
  std::string error;
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", kTrackFrames, error)) << error;
  Expected expected(test::ReadFile(dir / "disc.bin"));

  SoftwareGain gain;
  auto sink = OpenWavSink((dir / "out.wav").string(), error);
  ASSERT_TRUE(sink) << error;
  AudioOut out(std::move(sink));
  {
    auto oldDrive = OpenImageDrive((dir / "disc.cue").string(), out, gain, error);
    ASSERT_TRUE(oldDrive) << error;
    auto newDrive = OpenImageDrive((dir / "disc.cue").string(), out, gain, error);
    ASSERT_TRUE(newDrive) << error;
    oldDrive.reset();

    ASSERT_TRUE(newDrive->Play());
    EXPECT_EQ(out.RunFor(5880), 5880);
    expected.Add(0, 5880);
  }
  ASSERT_TRUE(out.Close());

  auto recorded = fakes::ReadCdWav(test::ReadFile(dir / "out.wav"));
  ASSERT_TRUE(recorded);
  EXPECT_EQ(FirstDifference(*recorded, expected.Audio()), -1);
}

}  // namespace
}  // namespace kv::playback
