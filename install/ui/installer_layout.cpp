/*
 * Chooses the layout, finds the caption hot spot under a point and reads a layout name.
 */
#include "install/ui/installer_layout.h"

namespace kv::install::ui {

Layout ChooseLayout(const QString& platformName, int displayDepth, std::optional<Layout> requested) {
  if (requested) return *requested;
  const bool shapes = platformName == QLatin1String("xcb") || platformName == QLatin1String("offscreen");
  return shapes && displayDepth >= 5 ? Layout::Skinned : Layout::Plain;
}

HotSpot HotSpotAt(QPoint p) {
  if (kSystemMenuSpot.contains(p)) return HotSpot::SystemMenu;
  if (kMinimiseSpot.contains(p)) return HotSpot::Minimise;
  // The spots do not overlap, and QRect::contains leaves out the right and bottom edges: (282, 20)
  // is Close, (297, 20) is None.
  if (kCloseSpot.contains(p)) return HotSpot::Close;
  return HotSpot::None;
}

std::optional<Layout> ParseLayout(const QString& name) {
  if (name.compare(QLatin1String("plain"), Qt::CaseInsensitive) == 0) return Layout::Plain;
  if (name.compare(QLatin1String("skinned"), Qt::CaseInsensitive) == 0) return Layout::Skinned;
  return std::nullopt;
}

}  // namespace kv::install::ui
