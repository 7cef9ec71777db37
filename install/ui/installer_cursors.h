#pragma once
// The installer's four cursors: normal and busy, over a hot spot (or a drawn button) and
// elsewhere. They are the desktop theme's own shapes: a pointing hand over hot spots, the arrow
// elsewhere, and their busy forms while a worker runs. User-interface thread only.

#include <QCursor>

namespace kv::install::ui {

// Cursors 104 (normal, hot spot), 106 (normal, elsewhere), 108 (busy, elsewhere), 109 (busy, hot spot).
Qt::CursorShape CursorShapeFor(bool busy, bool overHotSpot);
inline QCursor CursorFor(bool busy, bool overHotSpot) { return QCursor(CursorShapeFor(busy, overHotSpot)); }

}  // namespace kv::install::ui
