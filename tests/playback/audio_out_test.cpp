/*
 * Tests AudioOut with its sinks. The WAV and null sinks are virtual: they pull frames from a
 * PcmSource only as RunFor advances the clock. The ALSA sink plays on its own thread once woken
 * and ignores RunFor. CountingSource yields a predictable ramp of samples, so the WAV file can be
 * checked frame by frame after Close.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "player/playback/audio_out.h"
#include "tests/playback/wav_reader.h"
#include "tests/support/test_support.h"

namespace kv::playback {
namespace {

// Counts up from `next`, one sample value per frame on both channels, until `left` runs out.
struct CountingSource final : PcmSource {
  // Writes interleaved stereo, with frame i taking next on the left channel and minus next on the
  // right, and returns n = min(maxFrames, left). For example, with left 3 and maxFrames 5 it
  // writes 3 frames, and the next call returns 0.
  size_t Fill(int16_t* out, size_t maxFrames) override {
    size_t n = std::min(maxFrames, left);
    for (size_t i = 0; i < n; ++i) {
      out[2 * i] = next;
      out[2 * i + 1] = static_cast<int16_t>(-next);
      ++next;
    }
    left -= n;
    return n;
  }
  size_t left = 0;
  int16_t next = 0;
};

TEST(AudioOutTest, VirtualSinkConsumesOnlyWhatTheClockAllows) {
  test::ScratchDir dir;
  std::string error;
  auto sink = OpenWavSink((dir / "out.wav").string(), error);
  ASSERT_TRUE(sink) << error;
  AudioOut out(std::move(sink));
  EXPECT_TRUE(out.IsVirtual());
  CountingSource source;
  source.left = 10000;
  out.SetSource(&source);
  EXPECT_EQ(out.RunFor(4410), 4410);
  EXPECT_EQ(source.left, 10000u - 4410u);  // nothing pulled ahead of the clock
  EXPECT_EQ(out.RunFor(4410), 4410);
  // The third call gets only 10000 - 8820 = 1180 frames, because the source holds no more.
  EXPECT_EQ(out.RunFor(4410), 10000 - 8820);  // the source ran dry
  EXPECT_EQ(out.RunFor(4410), 0);
  out.SetSource(nullptr);
  ASSERT_TRUE(out.Close());

  auto data = fakes::ReadCdWav(kv::test::ReadFile(dir / "out.wav"));
  ASSERT_TRUE(data);
  // Each frame takes 4 bytes, two 16-bit samples, so 10000 frames make 40000 bytes.
  ASSERT_EQ(data->size(), 10000u * 4);
  // Stepping by 997 checks frames 0, 997 and so on up to 9970, a sample spread across the whole
  // file.
  for (size_t i = 0; i < 10000; i += 997) {
    int16_t left, right;
    std::memcpy(&left, data->data() + i * 4, 2);
    std::memcpy(&right, data->data() + i * 4 + 2, 2);
    EXPECT_EQ(left, static_cast<int16_t>(i));
    EXPECT_EQ(right, static_cast<int16_t>(-static_cast<int16_t>(i)));
  }
  // No temporary file is left beside the recording.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AudioOutTest, WavSinkIntoAMissingFolderFailsClearly) {
  test::ScratchDir dir;
  std::string error;
  EXPECT_FALSE(OpenWavSink((dir / "no/such/folder/out.wav").string(), error));
  EXPECT_FALSE(error.empty());
}

TEST(AudioOutTest, NullSinkIsVirtual) {
  AudioOut out(MakeNullSink());
  CountingSource source;
  source.left = 3000;
  out.SetSource(&source);
  // Asking for 5000 frames yields 3000, all the source holds, and FramesWritten agrees.
  EXPECT_EQ(out.RunFor(5000), 3000);
  EXPECT_EQ(out.FramesWritten(), 3000);
  out.SetSource(nullptr);
}

TEST(AudioOutTest, AlsaNullDevicePlaysInItsOwnThread) {
  std::string error;
  auto sink = OpenAlsaSink("null", error);
  ASSERT_TRUE(sink) << error;  // ALSA's null PCM always opens
  AudioOut out(std::move(sink));
  EXPECT_FALSE(out.IsVirtual());
  // A real-time sink keeps its own time, so RunFor advances nothing and returns 0.
  EXPECT_EQ(out.RunFor(1000), 0);  // a real-time sink keeps its own time
  CountingSource source;
  source.left = 20000;
  out.SetSource(&source);
  out.Wake();
  // Polls for up to 500 × 10 ms, about five seconds, for the playback thread to write all 20000
  // frames.
  for (int i = 0; i < 500 && out.FramesWritten() < 20000; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(out.FramesWritten(), 20000);
  out.SetSource(nullptr);
}

TEST(AudioOutTest, UnknownAlsaDeviceFailsWithAMessage) {
  std::string error;
  EXPECT_FALSE(OpenAlsaSink("kvcd-no-such-device", error));
  // The error message names the device that failed to open.
  EXPECT_NE(error.find("kvcd-no-such-device"), std::string::npos);
}

}  // namespace
}  // namespace kv::playback
