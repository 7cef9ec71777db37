#pragma once
// Where the player window goes: the placement rule used at start-up, on every mode change and when
// leaving full screen, as a pure function of the screen size, the panel size and the saved
// position ("Player0PosX/Y" for the normal panel, "Player1PosX/Y" for the compact one).
// No Qt; safe from any thread.

#include "player/skin/skin_layout.h"

namespace kv::ui {

inline constexpr int kNeverSaved = -5000;

enum class PanelSize { Normal, Compact };

skin::Size SizeOf(PanelSize size);

// The window's top-left corner for a panel of `size` on a screen of `screen`, starting from the saved
// position (kNeverSaved in either coordinate: never saved):
//  1. never saved: the normal panel centred, the compact one near the bottom-right corner
//     (screen width - 311, screen height - 59);
//  2. x at most screen width - 20; y at most screen height - the panel's height;
//  3. at least 20 pixels of the window stay on the screen at the left and the top.
skin::Point PlaceWindow(PanelSize size, skin::Point saved, skin::Size screen);

}  // namespace kv::ui
