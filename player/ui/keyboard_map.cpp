/*
 * Maps Qt key codes to the player's key actions: a range check for the digits 1 to 9, then a
 * switch for the rest. Any key not listed, including a comma off the keypad, gives nullopt, so the
 * caller can pass it on.
 */
#include "player/ui/keyboard_map.h"

#include <Qt>

#include "player/ui/command_ids.h"

namespace kv::ui {

std::optional<KeyAction> KeyActionFor(int key, bool keypad) {
  using Kind = KeyAction::Kind;
  // The digits map in order onto consecutive track-button ids: Qt::Key_4 gives kTrackButton1 + 3.
  // This holds only while those ids stay consecutive.
  if (key >= Qt::Key_1 && key <= Qt::Key_9) return KeyAction{Kind::Button, cmd::kTrackButton1 + (key - Qt::Key_1)};
  switch (key) {
    case Qt::Key_0:
      return KeyAction{Kind::Button, cmd::kTrackButton10};
    case Qt::Key_Period:
      return KeyAction{Kind::Button, cmd::kOver10Button};
    // Only the keypad's comma counts; the main keyboard's comma is not ours.
    case Qt::Key_Comma:  // the keypad's decimal key where the decimal sign is a comma
      if (keypad) return KeyAction{Kind::Button, cmd::kOver10Button};
      return std::nullopt;
    case Qt::Key_Left:
      return KeyAction{Kind::Button, cmd::kPreviousButton};
    case Qt::Key_Right:
      return KeyAction{Kind::Button, cmd::kNextButton};
    case Qt::Key_Up:
      return KeyAction{Kind::Button, cmd::kVolumeUpButton};
    case Qt::Key_Down:
      return KeyAction{Kind::Button, cmd::kVolumeDownButton};
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      return KeyAction{Kind::PlayOrPause, 0};
    case Qt::Key_Escape:
      return KeyAction{Kind::Escape, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace kv::ui
