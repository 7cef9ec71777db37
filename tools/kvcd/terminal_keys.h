#pragma once
// Turns the bytes a terminal sends for typed keys into player keys. Escape sequences are read whole
// (ESC [ parameters final-byte, ESC O x), so a key this player does not use (Ctrl-arrow, F5, Home)
// is dropped as one unit and never leaves stray digits that would press track buttons.

#include <string>
#include <vector>

#include "player/playback/player_keys.h"

namespace kv::kvcd {

struct TerminalKey {
  playback::PlayerKey key;
  bool holdable;  // an arrow key: held while its auto-repeat goes on
};

// Consumes the complete keys at the front of `pending` and appends them to `keys`; an unfinished
// escape sequence stays in `pending` for the next read.
void ParseTerminalKeys(std::string& pending, std::vector<TerminalKey>& keys);

// Turns a terminal's keys into button presses. A terminal reports no key release, so an arrow key
// counts as held only once its first auto-repeat arrives; one that does not repeat in time was
// tapped, and taps are clicks. The button's own repeats are timed from the original press; the key
// is let go once its auto-repeats stop.
class HeldKeyGuess {
 public:
  explicit HeldKeyGuess(playback::KeyboardButtons& keys) : keys_(keys) {}
  // A key read at `nowMs`. Returns false for Quit.
  bool Feed(const TerminalKey& key, long long nowMs);
  // Called every tick before the buttons' own Tick.
  void Check(long long nowMs);
  // Ends whatever is pending or held (the run is over).
  void LetGo();

  // Longest wait for the first auto-repeat (terminals start repeating after 250-660 ms).
  static constexpr long long kFirstRepeatMs = 800;
  // Longest gap between auto-repeats of a held key.
  static constexpr long long kNextRepeatMs = 150;

 private:
  playback::KeyboardButtons& keys_;
  enum class State { Idle, Pending, Held } state_ = State::Idle;
  playback::PlayerKey key_ = playback::PlayerKey::Quit;
  long long pressMs_ = 0;
  long long lastMs_ = 0;
};

}  // namespace kv::kvcd
