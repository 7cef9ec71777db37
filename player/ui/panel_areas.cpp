#include "player/ui/panel_areas.h"

#include <iterator>

namespace kv::ui {
namespace {

constexpr skin::Rect FromCorners(int left, int top, int right, int bottom) {
  return {left, top, right - left, bottom - top};
}

// The indicators come before the track number area they border; the first area that holds the
// point wins.
constexpr PanelArea kAreas[] = {
    {FromCorners(150, 59, 258, 82), PanelMenu::DispTime},
    {FromCorners(131, 82, 408, 114), PanelMenu::DispTitle},
    {FromCorners(360, 72, 408, 82), PanelMenu::PlayMode},
    {FromCorners(360, 59, 408, 72), PanelMenu::Prog},
    {FromCorners(258, 59, 360, 82), PanelMenu::Tracks},
};

}  // namespace

const PanelArea* PanelAreas(int* count) {
  *count = static_cast<int>(std::size(kAreas));
  return kAreas;
}

PanelMenu MenuAt(skin::Point at, bool compact) {
  if (compact) return PanelMenu::Minimized;
  for (const PanelArea& area : kAreas)
    if (area.rect.Contains({at.x, at.y, 1, 1})) return area.menu;
  return PanelMenu::Main;
}

}  // namespace kv::ui
