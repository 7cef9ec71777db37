/*
 * Turns volume button messages into a level from 0 to 100, shows it as temporary display text, and
 * writes it to a mixer line. During a hold, each Step counts a repeat; Release starts the
 * countdown that restores the normal texts and resets the count. Mute does not change the level:
 * Apply sends 0 instead.
 */
#include "player/playback/volume_control.h"

#include <algorithm>
#include <cstdio>

namespace kv::playback {

VolumeControl::VolumeControl(Mixer& mixer, VolumeDisplay& display, int level, int line)
    : mixer_(mixer), display_(display), level_(std::clamp(level, 0, 100)), line_(line) {}

void VolumeControl::Step(int direction) {
  if (muted_) return;
  // The normal texts are saved only on the first message of a hold; Release resets repeats_, so
  // the next hold saves them again.
  if (repeats_ == 0) display_.SaveNormalTexts();
  ++repeats_;
  if (repeats_ < 10) {
    level_ += direction;
  } else if (repeats_ == 10) {
    // The tenth message lands on a multiple of 5, so the steps of 5 that follow stay round.
    level_ = std::clamp(level_ + 5 * direction, 0, 100);
    // Rounds toward zero to a multiple of 5: 57 going up gives 62 and then 60; 57 going down gives
    // 52 and then 50.
    level_ -= level_ % 5;
  } else {
    level_ += 5 * direction;
  }
  level_ = std::clamp(level_, 0, 100);
  char text[32];
  std::snprintf(text, sizeof text, display_.IsCompact() ? "Vol %3d" : "Volume %3d", level_);
  display_.ShowVolumeText(text);
  Apply();
}

void VolumeControl::SetLevel(int level) {
  level_ = std::clamp(level, 0, 100);
  if (!muted_) {
    display_.SaveNormalTexts();
    char text[32];
    std::snprintf(text, sizeof text, display_.IsCompact() ? "Vol %3d" : "Volume %3d", level_);
    display_.ShowVolumeText(text);
    // No button release follows a direct set, so the countdown that restores the normal texts
    // starts here.
    display_.StartMessageCountdown(kReleaseTicks);
  }
  Apply();
}

void VolumeControl::Release() {
  if (muted_) return;
  display_.StartMessageCountdown(kReleaseTicks);
  repeats_ = 0;
  Apply();
}

void VolumeControl::ToggleMute() {
  muted_ = !muted_;
  Apply();
  display_.RedrawMute();
}

// The mixer's return code is only stored, for LastMixerResult.
void VolumeControl::Apply() { lastResult_ = mixer_.ApplyLevel(muted_ ? 0 : level_, line_); }

void VolumeControl::SetLine(int line) {
  line_ = line;
  Apply();
}

}  // namespace kv::playback
