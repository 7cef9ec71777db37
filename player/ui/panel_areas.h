#pragma once
// Which pop-up menu a secondary click on the panel opens, by where it lands (normal panel
// coordinates): the time, the title text, the play mode and custom list indicators and the track
// number each have their own menu; anywhere else the main menu. The compact panel has one menu.
// No Qt; safe from any thread.

#include "player/skin/skin_layout.h"

namespace kv::ui {

enum class PanelMenu {
  Main,       // the main menu
  DispTime,   // the time modes
  DispTitle,  // the title modes
  PlayMode,   // the play modes
  Prog,       // the custom play list
  Tracks,     // the track list
  Minimized,  // the compact panel's menu
  SysTray,    // the tray icon's menu (not opened from the panel)
};

// The menu for a click at `at` on the normal panel (`compact` false) or the compact one.
PanelMenu MenuAt(skin::Point at, bool compact);

// The areas, for the tests and for people: time (150,59)-(258,82), text (131,82)-(408,114), play
// mode (360,72)-(408,82), custom list (360,59)-(408,72), track number (258,59)-(360,82).
struct PanelArea {
  skin::Rect rect;
  PanelMenu menu;
};
const PanelArea* PanelAreas(int* count);

}  // namespace kv::ui
