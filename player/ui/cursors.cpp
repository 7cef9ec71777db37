#include "player/ui/cursors.h"

#include <QPixmap>
#include <QString>

// The help pages and cursors are compiled into this static library; the linker keeps them only
// when something names their initialiser.
static void InitialiseResources() { Q_INIT_RESOURCE(kvcdplay); }

namespace kv::ui {
namespace {

// The hot spots of our pictures (tools/skin/cursor_art.h draws them there).
bool Load(const char* name, QPoint hotSpot, QCursor& out) {
  QPixmap picture;
  if (!picture.load(QStringLiteral(":/kvcdplay/cursors/") + QString::fromLatin1(name) + QStringLiteral(".png")))
    return false;
  out = QCursor(picture, hotSpot.x(), hotSpot.y());
  return true;
}

}  // namespace

void EnsureResources() {
  static const bool done = (InitialiseResources(), true);
  (void)done;
}

Cursors MakeCursors(bool internal) {
  EnsureResources();
  Cursors cursors;
  if (!internal) return cursors;
  Cursors own;
  own.internal = Load("arrow", {1, 1}, own.arrow) && Load("hand", {9, 1}, own.hand) && Load("wait", {11, 11}, own.wait);
  return own.internal ? own : cursors;
}

}  // namespace kv::ui
