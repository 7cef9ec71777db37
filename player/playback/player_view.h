#pragma once
// What the engine shows: the display lines, the time, the track number, the indicators and the
// window title, gathered in one state, and the interface the player window, the terminal view and
// the tests implement to show it. Player's thread only.

#include <string>

namespace kv::playback {

enum class PlayMode : int { Continuous = 0, RepeatAll = 1, RepeatTrack = 2, Shuffle = 3, IntroScan = 4 };

struct DisplayState {
  // The normal texts: title lines 1 and 2, and line 3 ("No disc" without an audio disc).
  std::string line1;
  std::string line2;
  std::string line3;
  // A temporary text shown on line 1 instead of the normal one ("Goto track 2_", "Volume  50");
  // empty when none.
  std::string message;
  int timeSeconds = 0;  // the time value of the time mode
  int timeMode = 0;     // 0 track elapsed ... 5 disc total
  int titleMode = 0;
  int trackNumber = 0;  // current index + 1; 0 without a current entry
  int entryCount = 0;   // play-list entries in custom play list mode, tracks otherwise
  int tensDigit = 0;    // the tens of a track number being entered with the over-10 button; 0 when none
  bool audioDisc = false;
  bool noDisc = true;   // the no-disc indicator
  bool playing = false;
  bool paused = false;
  bool muted = false;
  bool cddbActive = false;
  bool customPlayList = false;
  PlayMode playMode = PlayMode::Continuous;
  bool waitCursor = false;
  std::string windowTitle;  // the window's and task bar's text
};

// Which parts changed since the last refresh.
enum DisplayPart : unsigned {
  kPartTitles = 1u << 0,
  kPartTime = 1u << 1,
  kPartTrackNumber = 1u << 2,
  kPartButtons = 1u << 3,
  kPartIndicators = 1u << 4,
  kPartMessage = 1u << 5,
  kPartWindowTitle = 1u << 6,
  kPartAll = 0xFFFFu,
};

class PlayerView {
 public:
  virtual ~PlayerView() = default;
  // Called after each tick or command that changed something; `parts` says what.
  virtual void Refresh(const DisplayState& state, unsigned parts) = 0;
  // The compact window shows shorter texts and the track time in the disc time modes.
  virtual bool IsCompact() const = 0;
};

}  // namespace kv::playback
