/*
 * Tests VolumeControl, which holds a 0–100 level, writes it through a Mixer backed by a FakeMixer
 * and reports it on a VolumeDisplay. Holding a button steps by one for the first presses, then by
 * five, rounded down to a multiple of five. Release ends a hold, clears the repeat counter and
 * starts the display's message countdown. Mute writes value 0 and makes the buttons do nothing
 * until it is toggled off.
 */
#include <gtest/gtest.h>

#include "player/playback/volume_control.h"
#include "tests/playback/fake_mixer.h"

namespace kv::playback {
namespace {

// Records every display call so the tests can count saves, texts and mute redraws.
struct FakeDisplay final : VolumeDisplay {
  void SaveNormalTexts() override { ++saves; }
  void ShowVolumeText(const std::string& text) override { texts.push_back(text); }
  void StartMessageCountdown(int ticks) override { countdown = ticks; }
  bool IsCompact() const override { return compact; }
  void RedrawMute() override { ++muteRedraws; }
  int saves = 0;
  std::vector<std::string> texts;
  int countdown = 0;
  bool compact = false;
  int muteRedraws = 0;
};

struct VolumeFixture : ::testing::Test {
  fakes::FakeMixer fake;
  // `fake` is declared before `mixer`, so it is constructed first and is ready when the mixer is
  // built from it.
  Mixer mixer{fake};
  FakeDisplay display;
};

TEST_F(VolumeFixture, HoldingVolumeUpFrom37) {
  VolumeControl volume(mixer, display, 37, 1);
  std::vector<int> levels;
  for (int i = 0; i < 25; ++i) {
    volume.VolumeUp();
    levels.push_back(volume.Level());
  }
  // After nine single steps reach 46, the first step of five gives 51, which is rounded down to
  // 50. Steps of five then reach 100, where the level stays.
  const std::vector<int> expected = {38, 39, 40, 41, 42, 43, 44, 45, 46,  // nine single steps
                                     50,                                  // 51 rounded down
                                     55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 100, 100, 100, 100, 100};
  EXPECT_EQ(levels, expected);
  // The normal texts are saved only at the start of a hold, not on every step.
  EXPECT_EQ(display.saves, 1);
  // The full display right-aligns the level in three places after "Volume ", and the compact one
  // uses "Vol".
  EXPECT_EQ(display.texts.front(), "Volume  38");
  EXPECT_EQ(display.texts.back(), "Volume 100");
  EXPECT_EQ(fake.writes.back(), (std::pair<uint32_t, int>{65535, 1}));
  // Once at 100 the same value is not written again.
  EXPECT_EQ(fake.writes.size(), 20u);
}

TEST_F(VolumeFixture, HoldingVolumeDownAndLettingGo) {
  display.compact = true;
  VolumeControl volume(mixer, display, 37, 1);
  for (int i = 0; i < 10; ++i) volume.VolumeDown();
  EXPECT_EQ(volume.Level(), 20);  // 36 .. 28, then 23 rounded down
  for (int i = 0; i < 10; ++i) volume.VolumeDown();
  // Further steps of five reach 0 and stay there.
  EXPECT_EQ(volume.Level(), 0);
  EXPECT_EQ(display.texts.back(), "Vol   0");
  volume.Release();
  EXPECT_EQ(volume.RepeatCounter(), 0);
  EXPECT_EQ(display.countdown, VolumeControl::kReleaseTicks);
  // A new hold starts with single steps again and saves the normal texts again.
  volume.VolumeUp();
  // After Release the first press is a single step again, from 0 to 1.
  EXPECT_EQ(volume.Level(), 1);
  EXPECT_EQ(display.saves, 2);
}

TEST_F(VolumeFixture, MuteSilencesAndTheButtonsDoNothing) {
  VolumeControl volume(mixer, display, 60, 0);
  // Apply writes level 60 first, so the mute's value 0 differs from the cache and reaches the
  // fake.
  volume.Apply();
  volume.ToggleMute();
  EXPECT_TRUE(volume.Muted());
  EXPECT_EQ(fake.writes.back().first, 0u);
  size_t writes = fake.writes.size();
  volume.VolumeUp();
  volume.Release();
  EXPECT_EQ(volume.Level(), 60);
  // While muted, VolumeUp and Release neither change the level nor write nor show any text.
  EXPECT_EQ(fake.writes.size(), writes);
  EXPECT_TRUE(display.texts.empty());
  volume.ToggleMute();
  EXPECT_EQ(fake.writes.back().first, MixerValueForLevel(60));
  // Each toggle redraws the mute indicator once.
  EXPECT_EQ(display.muteRedraws, 2);
}

TEST_F(VolumeFixture, ChangingTheLineAppliesTheLevelThere) {
  VolumeControl volume(mixer, display, 80, 1);
  volume.Apply();
  // SetLine writes the current level again on the new line; the cache does not block it because
  // the line differs.
  volume.SetLine(3);
  ASSERT_EQ(fake.writes.size(), 2u);
  EXPECT_EQ(fake.writes[1], (std::pair<uint32_t, int>{MixerValueForLevel(80), 3}));
  fake.result = kMixerLineNotFound;
  volume.SetLine(4);
  // The backend's failure is kept for the caller to read.
  EXPECT_EQ(volume.LastMixerResult(), kMixerLineNotFound);
  EXPECT_EQ(volume.Level(), 80);  // the level stands whatever the mixer says
}

}  // namespace
}  // namespace kv::playback
