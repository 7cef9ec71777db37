#pragma once
// The player's own cursors, 32 x 32 with transparency: an arrow and a pointing hand in the panel's
// graphite with a light rim, and a small compact disc as the wait cursor. Their hot spots are the
// ones player/ui/cursors.cpp gives them: the arrow's tip (1, 1), the hand's fingertip (9, 1), the
// disc's centre (11, 11).

#include <QImage>

namespace kv::skin::art {

QImage DrawArrowCursor();
QImage DrawHandCursor();
QImage DrawWaitCursor();

}  // namespace kv::skin::art
