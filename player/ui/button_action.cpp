/*
 * Sorts button ids into kinds and drives a CommandTable through press, tick and release by kind.
 * `held_` swallows a second press and any release without a press; `ticks_` counts from the press,
 * so the first repeat lands on the sixth tick.
 */
#include "player/ui/button_action.h"

#include "player/ui/command_ids.h"

namespace kv::ui {

ButtonKind KindOfButton(int id) {
  switch (id) {
    case cmd::kPreviousButton:
    case cmd::kNextButton:
    case cmd::kVolumeUpButton:
    case cmd::kVolumeDownButton:
      return ButtonKind::Repeat;
    case cmd::kMainMenuButton:
    case cmd::kTimeMenuButton:
    case cmd::kTrackListButton:
      return ButtonKind::Menu;
    default:
      return ButtonKind::Click;
  }
}

void ButtonAction::Press() {
  if (kind_ == ButtonKind::Menu) {
    // Fires at once and is not held: its menu takes the mouse, so no release may ever come.
    commands_.Press(id_);
    return;
  }
  // A second press while held neither runs the command again nor restarts the tick count.
  if (held_) return;
  held_ = true;
  ticks_ = 0;
  if (kind_ == ButtonKind::Repeat) commands_.Press(id_);
}

void ButtonAction::Tick() {
  if (!held_ || kind_ != ButtonKind::Repeat) return;
  // Ticks 1 to 5 only count; tick 6 and every tick after it repeat.
  if (++ticks_ >= kFirstRepeatTick) commands_.Repeat(id_);
}

void ButtonAction::Release(bool inside) {
  // Menu buttons never set `held_`, so their release does nothing.
  if (!held_) return;
  held_ = false;
  if (kind_ == ButtonKind::Repeat) commands_.Release(id_);
  else if (kind_ == ButtonKind::Click && inside) commands_.Run(id_);
}

}  // namespace kv::ui
