#pragma once
// The keys of the player window that are not menu accelerators: what each one presses. A key that
// presses a front-panel button presses it as a click would and lets it go when the key comes up
// (the arrows repeat while held, as their buttons do). User-interface thread only.

#include <optional>

namespace kv::ui {

struct KeyAction {
  enum class Kind {
    Button,       // presses front-panel button `button`
    PlayOrPause,  // Enter and Space: Pause while playing, else Play
    Escape,       // leaves full screen, else closes the window
  };
  Kind kind = Kind::Button;
  int button = 0;
  bool operator==(const KeyAction&) const = default;
};

// The action of Qt key `key`; `keypad` when the key is on the numeric keypad. nullopt: not ours.
// The digits of the keypad and of the main keyboard press the track buttons (0 is track 10), the
// keypad's decimal point (and the full stop) the over-10 button, the arrows the scan and volume
// buttons.
std::optional<KeyAction> KeyActionFor(int key, bool keypad);

}  // namespace kv::ui
