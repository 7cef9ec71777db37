/*
 * Tests Mixer, which turns a 0–100 level into a 0–65535 mixer value and writes it to a backend
 * only when the value or the line differs from the last successful write. It also tests
 * SoftwareGain, which scales samples by the applied value, and the ALSA backend's element names
 * for each line. FakeMixer records each write as a (value, line) pair and returns its `result`
 * field, so the tests can count writes and inject failures.
 */
#include <gtest/gtest.h>

#include "player/playback/mixer.h"
#include "player/playback/software_gain.h"
#include "tests/playback/fake_mixer.h"

namespace kv::playback {
namespace {

TEST(MixerTest, LevelToValue) {
  // The cases fix the scale as level*65535/100 truncated: 50 gives 32767.5, truncated to 32767; 1
  // gives 655.35, truncated to 655; 37 gives 24247.95, truncated to 24247. Levels above 100 or
  // below 0 are clamped.
  const std::pair<int, uint32_t> cases[] = {{100, 65535}, {50, 32767}, {0, 0}, {1, 655}, {37, 24247},
                                            {150, 65535}, {-3, 0}};
  for (auto [level, value] : cases) EXPECT_EQ(MixerValueForLevel(level), value) << level;
}

TEST(MixerTest, TheSameValueAndLineAreWrittenOnce) {
  fakes::FakeMixer fake;
  Mixer mixer(fake);
  // The repeated identical call must not reach the backend, so only one write stands after two
  // calls.
  EXPECT_EQ(mixer.ApplyLevel(40, 1), kMixerOk);
  EXPECT_EQ(mixer.ApplyLevel(40, 1), kMixerOk);
  EXPECT_EQ(fake.writes.size(), 1u);
  // The same value on a different line counts as a change and is written.
  EXPECT_EQ(mixer.ApplyLevel(40, 0), kMixerOk);  // another line is written
  EXPECT_EQ(mixer.ApplyLevel(41, 0), kMixerOk);
  ASSERT_EQ(fake.writes.size(), 3u);
  EXPECT_EQ(fake.writes[2], (std::pair<uint32_t, int>{MixerValueForLevel(41), 0}));
  ASSERT_TRUE(mixer.LastApplied());
  EXPECT_EQ(mixer.LastApplied()->line, 0);
}

TEST(MixerTest, FailuresLeaveTheCacheSoTheNextChangeTriesAgain) {
  // Each failure code is handed back unchanged and leaves LastApplied empty, so the retry with the
  // same value and line reaches the backend again, giving two writes.
  for (int failure : {kMixerCannotOpen, kMixerLineNotFound, kMixerNoVolumeControl}) {
    fakes::FakeMixer fake;
    Mixer mixer(fake);
    fake.result = failure;
    EXPECT_EQ(mixer.SetValue(1000, 2), failure);
    EXPECT_FALSE(mixer.LastApplied());
    fake.result = kMixerOk;
    EXPECT_EQ(mixer.SetValue(1000, 2), kMixerOk);
    EXPECT_EQ(fake.writes.size(), 2u) << failure;
  }
}

TEST(MixerTest, ValuesAreClampedAndANewBackendForgetsTheCache) {
  fakes::FakeMixer first;
  Mixer mixer(first);
  // 70000 is clamped to 65535 and -5 to 0 before the write.
  mixer.SetValue(70000, 1);
  mixer.SetValue(-5, 1);
  ASSERT_EQ(first.writes.size(), 2u);
  EXPECT_EQ(first.writes[0].first, 65535u);
  EXPECT_EQ(first.writes[1].first, 0u);
  fakes::FakeMixer second;
  mixer.SetBackend(second);
  mixer.SetValue(-5, 1);
  EXPECT_EQ(second.writes.size(), 1u);
}

TEST(SoftwareGainTest, FullLevelIsExactlyUnity) {
  SoftwareGain gain;
  auto mixer = MakeSoftwareGainMixer(gain);
  // The gain is driven through a Mixer, so its factor comes from the value that ApplyLevel writes.
  Mixer m(*mixer);
  int16_t samples[] = {32767, -32768, 1, -1, 12345};
  m.ApplyLevel(100, 0);
  // At level 100 the value 65535 must act as exact unity, leaving even the extremes unchanged.
  gain.Apply(samples, 5);
  EXPECT_EQ(samples[0], 32767);
  EXPECT_EQ(samples[1], -32768);
  EXPECT_EQ(samples[4], 12345);
  m.ApplyLevel(50, 0);
  gain.Apply(samples, 5);
  // At level 50 each sample is scaled by 32767/65535 with integer truncation, so 32767*32767/65535
  // gives 16383.
  EXPECT_EQ(samples[0], 32767 * 32767 / 65535);
  EXPECT_EQ(samples[1], -32768 * 32767 / 65535);
  m.ApplyLevel(0, 0);
  gain.Apply(samples, 5);
  // Level 0 writes value 0, which silences every sample.
  for (int16_t s : samples) EXPECT_EQ(s, 0);
}

TEST(AlsaMixerTest, ElementsForEachLineChoice) {
  // Each line number maps to a list of ALSA simple-element names.
  EXPECT_EQ(AlsaElementsForLine(0), (std::vector<std::string>{"Master", "Speaker"}));
  EXPECT_EQ(AlsaElementsForLine(1), (std::vector<std::string>{"CD"}));
  EXPECT_EQ(AlsaElementsForLine(2), (std::vector<std::string>{"IEC958", "Digital"}));
  EXPECT_EQ(AlsaElementsForLine(3), (std::vector<std::string>{"Aux"}));
  EXPECT_EQ(AlsaElementsForLine(4), (std::vector<std::string>{"Line"}));
  EXPECT_EQ(AlsaElementsForLine(9), (std::vector<std::string>{"CD"}));
}

TEST(AlsaMixerTest, AMissingCardIsCannotOpen) {
  auto alsa = MakeAlsaMixer("hw:kvcd-no-such-card");
  // A card that cannot be opened shows up as kMixerCannotOpen on the first Write.
  EXPECT_EQ(alsa->Write(1000, 0), kMixerCannotOpen);
}

}  // namespace
}  // namespace kv::playback
