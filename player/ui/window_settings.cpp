/*
 * Copies the window's preferences and placement out of the settings record, and the placement back
 * into it.
 */
#include "player/ui/window_settings.h"

namespace kv::ui {

WindowPreferences PreferencesFrom(const settings::Settings& s) {
  WindowPreferences p;
  // Any nonzero flag counts as on.
  p.tooltips = s.addTootips != 0;
  p.alwaysOnTop = s.alwaysOnTop != 0;
  p.taskBarEntry = s.iconInTaskBar != 0;
  p.scroll = s.scrollDisplay != 0;
  p.hue = s.displayColorHue;
  p.backColor = s.backColor;
  p.backShadow = s.backShadow != 0;
  p.internalCursors = s.useInternalCursors != 0;
  return p;
}

WindowPlacement PlacementFrom(const settings::Settings& s) {
  WindowPlacement p;
  // A stored PlayerSize of 2 reads as compact and is written back as 1.
  p.size = s.playerSize != 0 ? PanelSize::Compact : PanelSize::Normal;
  p.normal = {s.player0PosX, s.player0PosY};
  p.compact = {s.player1PosX, s.player1PosY};
  return p;
}

void StorePlacement(const WindowPlacement& placement, settings::Settings& s) {
  s.playerSize = placement.size == PanelSize::Compact ? 1 : 0;
  // Positions go back unchanged, never-saved markers included.
  s.player0PosX = placement.normal.x;
  s.player0PosY = placement.normal.y;
  s.player1PosX = placement.compact.x;
  s.player1PosY = placement.compact.y;
}

}  // namespace kv::ui
