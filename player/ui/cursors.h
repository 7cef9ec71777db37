#pragma once
// The player's three cursors: over the panel (an arrow), over a button (a hand) and during long
// operations (a wait cursor); the program's own pictures (drawn by tools/skin, compiled in) when
// "UseInternalCursors" is on, the system's otherwise. User-interface thread only.

#include <QCursor>

namespace kv::ui {

struct Cursors {
  QCursor arrow{Qt::ArrowCursor};
  QCursor hand{Qt::PointingHandCursor};
  QCursor wait{Qt::WaitCursor};
  bool internal = false;  // the program's own pictures are in use
};

// Makes the pictures and pages compiled into the player's windows (cursors, help) reachable as
// ":/kvcdplay/..." resources. Called by MakeCursors and the help window.
void EnsureResources();

// The cursors for "UseInternalCursors" = `internal` (the system's when our pictures are missing).
Cursors MakeCursors(bool internal);

}  // namespace kv::ui
