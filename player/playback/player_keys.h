#pragma once
// The main window's keyboard as the player's buttons: which key presses which button, and the
// buttons that repeat while held (600 ms after the press, then every 100 ms, as a held front-panel
// button sends its message). Player's thread only.

#include <optional>
#include <string>

namespace kv::playback {

class PlayerEngine;

enum class PlayerKey {
  PlayPause,      // Enter, Space
  Stop,           // s
  Eject,          // e
  Next,           // n (a click)
  Previous,       // p (a click)
  ScanBackward,   // left arrow: the previous button, held
  ScanForward,    // right arrow: the next button, held
  VolumeUp,       // up arrow
  VolumeDown,     // down arrow
  Track1, Track2, Track3, Track4, Track5, Track6, Track7, Track8, Track9, Track10,  // 1..9, 0
  Over10,         // .
  PlayMode,       // m
  TimeMode,       // t
  TitleMode,      // d
  CustomPlayList, // c
  Mute,           // u
  Quit,           // q
};

// The key of a typed character ('1', 'n', ' ', '\r', ...); nullopt for other characters.
std::optional<PlayerKey> KeyFromChar(char c);
// The key of a name in a key script: "right", "left", "up", "down", "enter", "space".
std::optional<PlayerKey> KeyFromName(const std::string& name);

// Presses and releases the engine's buttons for keys, and sends the repeats of held buttons.
class KeyboardButtons {
 public:
  explicit KeyboardButtons(PlayerEngine& engine) : engine_(engine) {}
  // A key goes down (a button press: its message at once). Returns false for Quit.
  bool Press(PlayerKey key);
  // The key comes up (the button's release).
  void Release(PlayerKey key);
  // A key pressed and let go at once (a click).
  bool Tap(PlayerKey key);
  // Every 100 ms: a held button repeats from 600 ms on.
  void Tick(int elapsedMs = 100);
  std::optional<PlayerKey> Held() const { return held_; }

 private:
  void Repeat(PlayerKey key);
  PlayerEngine& engine_;
  std::optional<PlayerKey> held_;
  int heldMs_ = 0;
};

}  // namespace kv::playback
