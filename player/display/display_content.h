#pragma once
// What the display shows, tick by tick, in characters, numbers and lit indicators: the engine's
// display state (playback::DisplayState) turned into the cells of the three text lines (padding,
// scrolling, texts held back while a temporary message shows), the no-disc banner's slide, the
// blinking indicators. No pictures here: the sprite composer draws this on the skin, the terminal
// view prints it, so both show the same texts. Player's thread only.

#include <string>

#include "player/display/text_line.h"
#include "player/playback/player_view.h"

namespace kv::display {

// The time mode label's two halves.
enum class TimeLabelRow { Track, Disc, List };  // List: a disc mode with the custom play list
enum class TimeLabelColumn { Elapsed, Remaining, Total };

struct ShownDisplay {
  bool compact = false;
  // Normal panel: line 1 (23 cells, 19 while an indicator stands beside it) and line 2 (30 cells).
  std::string line1;
  std::string line2;
  // Compact panel: line 3 (19 cells) while it shows text (a message, or no audio disc), else the time
  // and the track number.
  bool compactShowsText = false;
  std::string line3;
  int timeSeconds = 0;
  TimeLabelRow labelRow = TimeLabelRow::Track;
  TimeLabelColumn labelColumn = TimeLabelColumn::Elapsed;
  bool audioDisc = false;
  int trackNumber = 0;  // 0: blank
  int entryCount = 0;   // 0: blank
  playback::PlayMode playMode = playback::PlayMode::Continuous;
  bool customList = false;
  bool playLit = false;
  bool pauseLit = false;  // blinks while paused
  bool muteLit = false;   // blinks while muted
  int cddbFrame = -1;     // ticks the CDDB indicator has run; -1 when it is hidden
  int trackEntryDigit = 0;  // the tens digit being entered; 0 when the indicator is hidden
  int bannerStep = 0;     // 0 (none) to 3 (the no-disc banner fully in)
  std::string windowTitle;
};

class DisplayContent {
 public:
  static constexpr int kTicksPerScrollStep = 3;
  static constexpr int kBlinkTicks = 5;  // on for 5 ticks, off for 5

  DisplayContent();

  // "ScrollDisplay".
  void SetScroll(bool on) { scroll_ = on; }
  bool Scroll() const { return scroll_; }
  void SetCompact(bool compact) { compact_ = compact; }
  bool Compact() const { return compact_; }

  // The engine's newest state (from PlayerView::Refresh).
  void Apply(const playback::DisplayState& state);
  // The 100 ms timer, after the engine's tick: scrolling, the banner, blinking and animation.
  // False when nothing shown has moved (most ticks of a quiet display).
  bool Tick();

  ShownDisplay Shown() const;
  const TextLine& Line(int number) const;  // 1 to 3

 private:
  int Line1Cells() const;
  bool PauseLit() const;
  bool MuteLit() const;
  int CddbFrame() const;
  // What a tick can move, to tell whether it did.
  struct Motion {
    int banner, line1, line2, line3, cddb;
    bool pause, mute;
    bool operator==(const Motion&) const = default;
  };
  Motion CurrentMotion() const;

  bool scroll_ = true;
  bool compact_ = false;
  playback::DisplayState state_;
  bool messageShown_ = false;
  TextLine line1_;
  TextLine line2_;
  TextLine line3_;
  int ticks_ = 0;
  int bannerStep_ = 0;
  int pausedTicks_ = 0;
  int mutedTicks_ = 0;
  int cddbTicks_ = 0;
};

}  // namespace kv::display
