/*
 * Maps the busy and hot-spot flags to one of four theme cursor shapes.
 */
#include "install/ui/installer_cursors.h"

namespace kv::install::ui {

Qt::CursorShape CursorShapeFor(bool busy, bool overHotSpot) {
  if (busy) return overHotSpot ? Qt::BusyCursor : Qt::WaitCursor;
  return overHotSpot ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

}  // namespace kv::install::ui
