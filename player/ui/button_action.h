#pragma once
// What a front-panel button does with its command, by kind, apart from how it looks:
//  - click: nothing at the press; the command runs when it is let go over the button;
//  - repeat: the command's press at once, then counting 100 ms ticks from the press, a repeat on the
//    sixth tick (600 ms) and on every tick after it while held, and the release when let go;
//  - menu: the command runs at the press (the window pops its menu up).
// A mouse button and a key drive it alike. No Qt. User-interface thread only.

#include "player/ui/command_table.h"

namespace kv::ui {

enum class ButtonKind { Click, Repeat, Menu };

// The kind of front-panel button `id` (101 to 130).
ButtonKind KindOfButton(int id);

class ButtonAction {
 public:
  static constexpr int kFirstRepeatTick = 6;

  ButtonAction(CommandTable& commands, int id) : commands_(commands), id_(id), kind_(KindOfButton(id)) {}

  int Id() const { return id_; }
  ButtonKind Kind() const { return kind_; }
  bool Held() const { return held_; }
  // Ticks counted since the press (repeating buttons).
  int Ticks() const { return ticks_; }

  void Press();
  // One 100 ms tick while held.
  void Tick();
  // Let go; `inside`: over the button (a click only fires then).
  void Release(bool inside = true);

 private:
  CommandTable& commands_;
  int id_;
  ButtonKind kind_;
  bool held_ = false;
  int ticks_ = 0;
};

}  // namespace kv::ui
