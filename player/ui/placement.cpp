/*
 * Computes the window's top-left corner as a pure function: a default spot when nothing was saved,
 * then clamps that keep part of the window on the screen, all sized by SizeOf's choice of panel.
 */
#include "player/ui/placement.h"

#include <algorithm>

namespace kv::ui {

skin::Size SizeOf(PanelSize size) {
  return size == PanelSize::Compact ? skin::kCompactPanel.size() : skin::kPanel.size();
}

skin::Point PlaceWindow(PanelSize size, skin::Point saved, skin::Size screen) {
  const skin::Size window = SizeOf(size);
  skin::Point at = saved;
  if (saved.x == kNeverSaved || saved.y == kNeverSaved) {
    at = size == PanelSize::Normal ? skin::Point{(screen.w - window.w) / 2, (screen.h - window.h) / 2}
                                   : skin::Point{screen.w - 311, screen.h - 59};
  }
  // Example: on a 1024-wide screen a saved x of 2000 becomes 1004, and the later lower bound
  // leaves it there.
  at.x = std::min(at.x, screen.w - 20);
  at.y = std::min(at.y, screen.h - window.h);
  at.x = std::max(at.x, 20 - window.w);
  at.y = std::max(at.y, 20 - window.h);
  return at;
}

}  // namespace kv::ui
