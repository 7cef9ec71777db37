/*
 * Checks the bundled demo image against the demodisc generator. Opened as a drive, the image must
 * match the default layout in track starts, lead-out and BIN size. Each synthesised track must
 * carry most of its energy at its own pitch and start and end near silence. The drive reports
 * absolute frames, so the generator's LSNs are shifted by 150.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "player/playback/audio_out.h"
#include "player/playback/image_drive.h"
#include "player/playback/software_gain.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"

namespace kv::playback {
namespace {

std::filesystem::path BundledDemo() { return std::filesystem::path(KVCD_DEMO_DIR) / "demo.cue"; }

TEST(DemoDiscTest, BundledDiscHasTheGeneratorsLayout) {
  ASSERT_TRUE(std::filesystem::exists(BundledDemo())) << BundledDemo();
  AudioOut out(MakeNullSink());
  SoftwareGain gain;
  std::string error;
  auto drive = OpenImageDrive(BundledDemo().string(), out, gain, error);
  ASSERT_TRUE(drive) << error;
  const std::vector<int> frames = demodisc::DefaultTrackFrames();
  const std::vector<int> starts = demodisc::TrackStartLsns(frames);
  ASSERT_EQ(drive->TrackCount(), static_cast<int>(frames.size()));
  int total = 0;
  for (size_t t = 0; t < frames.size(); ++t) {
    // The LSN plus 150 gives the absolute start frame. Each track must last 20 to 40 seconds, that
    // is 1500 to 3000 frames.
    EXPECT_EQ(drive->TrackStart(static_cast<int>(t) + 1)->ToFrames(), starts[t] + 150);
    EXPECT_GE(frames[t], 20 * 75);
    EXPECT_LE(frames[t], 40 * 75);
    total += frames[t];
  }
  EXPECT_EQ(drive->Toc()->leadOut, total + 150);
  // The BIN holds raw 2352-byte sectors, one for each frame of the disc.
  EXPECT_EQ(std::filesystem::file_size(BundledDemo().replace_extension(".bin")), uint64_t(total) * 2352);
}

// Energy of `pcm` (left channel) at `hz`, by the Goertzel recurrence.
double EnergyAt(const std::string& pcm, double hz) {
  // Goertzel coefficient 2cos(2*pi*f/44100). Each 4-byte step is one stereo frame, and its first
  // two bytes are the left 16-bit sample, read in host byte order.
  const double k = 2 * std::cos(2 * 3.14159265358979323846 * hz / 44100);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i + 3 < pcm.size(); i += 4) {
    int16_t left;
    std::memcpy(&left, pcm.data() + i, 2);
    double s0 = left + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // The squared magnitude at `hz`, taken from the last two states of the recurrence.
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(DemoDiscTest, EachTrackIsRecognisableByItsPitch) {
  const int tracks = 4;
  for (int t = 0; t < tracks; ++t) {
    std::string pcm = demodisc::SynthesiseTrack(t, 150);
    double own = EnergyAt(pcm, demodisc::TrackPitchHz(t));
    for (int other = 0; other < tracks; ++other) {
      if (other == t) continue;
      // A track's own pitch must carry more than four times the energy of each other track's
      // pitch.
      EXPECT_GT(own, 4 * EnergyAt(pcm, demodisc::TrackPitchHz(other))) << "track " << t + 1 << " vs " << other + 1;
    }
  }
}

TEST(DemoDiscTest, TracksStartAndEndSoftly) {
  std::string pcm = demodisc::SynthesiseTrack(0, 75);
  int16_t first, last;
  std::memcpy(&first, pcm.data(), 2);
  // The last left sample starts 4 bytes before the end. Both ends must stay below 200 in
  // magnitude, out of 32767.
  std::memcpy(&last, pcm.data() + pcm.size() - 4, 2);
  EXPECT_LT(std::abs(first), 200);
  EXPECT_LT(std::abs(last), 200);
}

}  // namespace
}  // namespace kv::playback
