#include "player/ui/cursors.h"

#include <QPixmap>
#include <QString>

namespace kv::ui {
namespace {

// Our pictures carry their hot spot in the file name's companion table here.
bool Load(const char* name, QPoint hotSpot, QCursor& out) {
  QPixmap picture;
  if (!picture.load(QStringLiteral(":/kvcdplay/cursors/") + QString::fromLatin1(name) + QStringLiteral(".png")))
    return false;
  out = QCursor(picture, hotSpot.x(), hotSpot.y());
  return true;
}

}  // namespace

Cursors MakeCursors(bool internal) {
  Cursors cursors;
  if (!internal) return cursors;
  Cursors own;
  own.internal = Load("arrow", {1, 1}, own.arrow) && Load("hand", {6, 1}, own.hand) && Load("wait", {11, 11}, own.wait);
  return own.internal ? own : cursors;
}

}  // namespace kv::ui
