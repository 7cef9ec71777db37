/*
 * Runs a drag between the two track lists from event filters on their viewports and, while armed,
 * on the whole application. A left press on a line arms it, recording source list, row and press
 * point; moving beyond kStartDistance makes it a drag whose override cursor shows whether Accepts
 * the spot under the mouse. The left release works out the drop with Where, resets all state
 * through End and only then calls the Dropped callback. End undoes the application filter and the
 * cursor on every way out, destruction included.
 */
#include "player/dialogs/properties/list_drag.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <cstdlib>

namespace kv::dialogs {

ListDrag::ListDrag(QListWidget& available, QListWidget& playList, Dropped dropped, QObject* parent)
    : QObject(parent), available_(available), playList_(playList), dropped_(std::move(dropped)) {
  available_.viewport()->installEventFilter(this);
  playList_.viewport()->installEventFilter(this);
}

// A drag still live when the object goes has its application filter removed and its cursor
// restored.
ListDrag::~ListDrag() { End(); }

DragList ListDrag::ListOf(const QObject* viewport) const {
  if (viewport == available_.viewport()) return DragList::Available;
  if (viewport == playList_.viewport()) return DragList::PlayList;
  return DragList::Nowhere;
}

DragDrop ListDrag::Where(const QPoint& global) const {
  DragDrop drop;
  drop.source = source_;
  drop.sourceRow = sourceRow_;
  // The play list is tested first; the first visible list whose viewport contains the point is the
  // target. Over neither, target stays Nowhere and Accepts refuses the drop.
  for (QListWidget* list : {&playList_, &available_}) {
    QWidget* viewport = list->viewport();
    const QPoint local = viewport->mapFromGlobal(global);
    if (!list->isVisible() || !viewport->rect().contains(local)) continue;
    drop.target = list == &playList_ ? DragList::PlayList : DragList::Available;
    const QModelIndex under = list->indexAt(local);
    drop.targetRow = under.isValid() ? under.row() : -1;
    return drop;
  }
  return drop;
}

bool ListDrag::Accepts(const DragDrop& drop) const {
  // Any source may drop on the play list; onto Available Tracks only a play-list line may.
  if (drop.target == DragList::PlayList) return true;
  return drop.target == DragList::Available && drop.source == DragList::PlayList;
}

void ListDrag::ShowCursor(bool drop) {
  const Qt::CursorShape shape = drop ? Qt::DragMoveCursor : Qt::ForbiddenCursor;
  // Override cursors stack, so the first is pushed once and later shapes replace it; End pops it
  // once.
  if (!cursorSet_) {
    QApplication::setOverrideCursor(QCursor(shape));
    cursorSet_ = true;
  } else {
    QApplication::changeOverrideCursor(QCursor(shape));
  }
}

void ListDrag::End() {
  // Only an armed drag has installed the application-wide filter.
  if (armed_) qApp->removeEventFilter(this);
  if (cursorSet_) QApplication::restoreOverrideCursor();
  cursorSet_ = false;
  armed_ = false;
  dragging_ = false;
  overTarget_ = false;
  source_ = DragList::Nowhere;
  sourceRow_ = -1;
}

bool ListDrag::eventFilter(QObject* watched, QEvent* event) {
  // Presses are watched on the two lists; once armed, moves and the release wherever they go (the
  // source list while it holds the mouse, and any widget a synthetic event is sent to). An event
  // seen twice (the application's filter, then the list's) is handled the same way twice.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const DragList list = ListOf(watched);
      if (list == DragList::Nowhere) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Any press over a list first ends an earlier drag, such as one whose release went unseen.
      End();
      if (mouse->button() != Qt::LeftButton) return false;
      QListWidget& widget = list == DragList::Available ? available_ : playList_;
      const QModelIndex under = widget.indexAt(mouse->position().toPoint());
      // A press below the last line arms nothing.
      if (!under.isValid()) return false;
      armed_ = true;
      qApp->installEventFilter(this);
      source_ = list;
      sourceRow_ = under.row();
      pressGlobal_ = mouse->globalPosition().toPoint();
      return false;  // the list selects the line as usual
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!armed_ || !(mouse->buttons() & Qt::LeftButton)) return false;
      const QPoint global = mouse->globalPosition().toPoint();
      if (!dragging_) {
        const QPoint moved = global - pressGlobal_;
        // Within ±5 pixels on both axes, e.g. a move of (4, -5), the press is still a click left
        // to the list.
        if (std::abs(moved.x()) <= kStartDistance && std::abs(moved.y()) <= kStartDistance) return false;
        dragging_ = true;
      }
      overTarget_ = Accepts(Where(global));
      ShowCursor(overTarget_);
      return true;  // the source list's selection does not follow the mouse
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!armed_ || mouse->button() != Qt::LeftButton) return false;
      // Copied before End clears dragging_; a release with no drag is a plain click and drops
      // nothing.
      const bool dragged = dragging_;
      const DragDrop drop = Where(mouse->globalPosition().toPoint());
      End();
      // The callback runs after End, so state and cursor are already reset when it edits the
      // lists.
      if (dragged && Accepts(drop) && dropped_) dropped_(drop);
      return false;
    }
    default:
      return false;
  }
}

}  // namespace kv::dialogs
