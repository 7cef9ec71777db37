#pragma once
// The terminal side of `kvcd play`: the view that prints the player's display and the keyboard of
// a terminal in raw mode (a held key is inferred from its auto-repeat, since a terminal reports no
// release).

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <termios.h>

#include "player/display/display_content.h"
#include "player/playback/player_keys.h"
#include "player/playback/player_view.h"
#include "tools/kvcd/terminal_keys.h"

namespace kv::kvcd {

// In a terminal, redraws the display block with the texts the player window shows (the same cells,
// scrolling and time digits); elsewhere prints one line per change of track, state, message or
// titles, stamped with the player's clock, so scripted runs leave a readable log.
class TerminalView final : public playback::PlayerView {
 public:
  TerminalView(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
  void Refresh(const playback::DisplayState& state, unsigned parts) override;
  bool IsCompact() const override { return false; }
  // "ScrollDisplay".
  void SetScroll(bool on) { display_.SetScroll(on); }
  // The 100 ms timer, after the engine's tick: scrolling and blinking.
  void Tick();
  void SetClock(long long ms) { clockMs_ = ms; }
  void Finish();

  // The display block as it is drawn (UTF-8, one line each), for the terminal and for tests.
  std::vector<std::string> Block() const;

 private:
  void Draw();

  std::FILE* out_;
  bool terminal_;
  long long clockMs_ = 0;
  display::DisplayContent display_;
  playback::DisplayState state_;
  std::vector<std::string> drawn_;
  std::string lastLog_;
};

// Standard input in raw mode for the life of the object (restored on destruction).
class RawKeyboard {
 public:
  RawKeyboard();
  ~RawKeyboard();
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;
  bool Active() const { return active_; }

  using Event = TerminalKey;
  // The keys typed since the last call (never blocks).
  std::vector<Event> Read();

 private:
  bool active_ = false;
  termios saved_{};
  std::string pending_;
};

// Catches SIGINT and SIGTERM for the life of the object, so that the play loop ends the ordinary
// way: the terminal is restored and the recording finished by the destructors, no temp file is left.
// One at a time (the flag is program-wide, as signals are); the previous handlers come back after.
class InterruptSignals {
 public:
  InterruptSignals();
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;
  // The signal that arrived, or 0.
  int Received() const;

 private:
  struct sigaction oldInterrupt_ {};
  struct sigaction oldTerminate_ {};
};

}  // namespace kv::kvcd
