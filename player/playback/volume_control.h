#pragma once
// Volume and mute of the front panel: the held volume buttons with their repeat counter, the
// temporary "Volume %3d" text, mute, and the level applied to the mixer. Player's thread only.

#include <string>

#include "player/playback/mixer.h"

namespace kv::playback {

// What the volume needs from the display.
class VolumeDisplay {
 public:
  virtual ~VolumeDisplay() = default;
  // Keeps the normal texts aside before the first temporary volume text of a hold.
  virtual void SaveNormalTexts() = 0;
  virtual void ShowVolumeText(const std::string& text) = 0;
  // The temporary text stays this many more ticks, then the normal texts come back.
  virtual void StartMessageCountdown(int ticks) = 0;
  virtual bool IsCompact() const = 0;
  virtual void RedrawMute() = 0;
};

class VolumeControl {
 public:
  // `level` is the "Volume" setting (0..100), `line` the "lineVolume" choice.
  VolumeControl(Mixer& mixer, VolumeDisplay& display, int level, int line);

  // One message of the volume-up or volume-down button (the press and each repeat while held).
  void VolumeUp() { Step(+1); }
  void VolumeDown() { Step(-1); }
  // The button is let go.
  void Release();
  void ToggleMute();
  // Sets the level at once (0..100, a desktop's volume control), shown as a button step would be.
  void SetLevel(int level);
  // Applies the level (or 0 while muted) to the mixer, as the main window does when it opens.
  void Apply();
  // Another mixer line: the level goes to the new line.
  void SetLine(int line);

  int Level() const { return level_; }
  int Line() const { return line_; }
  bool Muted() const { return muted_; }
  int RepeatCounter() const { return repeats_; }
  // Result of the last write to the mixer (0, -2, -3, -4); never shown to the user.
  int LastMixerResult() const { return lastResult_; }

  static constexpr int kReleaseTicks = 30;

 private:
  void Step(int direction);

  Mixer& mixer_;
  VolumeDisplay& display_;
  int level_;
  int line_;
  bool muted_ = false;
  int repeats_ = 0;
  int lastResult_ = 0;
};

}  // namespace kv::playback
