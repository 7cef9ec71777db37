#pragma once
// Dragging lines between "Available Tracks" and "Custom Play List", built on the mouse events of
// the two lists (no QDrag, so it runs the same on every platform and offscreen): a press on a
// line arms a drag, leaving the square of ±5 pixels around the press starts it, while it runs the
// cursor shows whether a release would drop (over the play list; for a play-list line also over
// "Available Tracks") or not, and the release tells where it ended. User-interface thread only.

#include <QObject>
#include <QPoint>

#include <functional>

class QListWidget;

namespace kv::dialogs {

enum class DragList { Available, PlayList, Nowhere };

struct DragDrop {
  DragList source = DragList::Nowhere;
  int sourceRow = -1;
  DragList target = DragList::Nowhere;
  int targetRow = -1;  // the line under the drop point in the target list; -1 below the last line
};

class ListDrag final : public QObject {
 public:
  using Dropped = std::function<void(const DragDrop&)>;
  ListDrag(QListWidget& available, QListWidget& playList, Dropped dropped, QObject* parent = nullptr);
  ~ListDrag() override;

  bool Dragging() const { return dragging_; }
  // While dragging: true when a release here would drop (the drop cursor shows).
  bool OverDropTarget() const { return overTarget_; }

  static constexpr int kStartDistance = 5;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DragList ListOf(const QObject* viewport) const;
  DragDrop Where(const QPoint& global) const;
  bool Accepts(const DragDrop& drop) const;
  void ShowCursor(bool drop);
  void End();

  QListWidget& available_;
  QListWidget& playList_;
  Dropped dropped_;
  DragList source_ = DragList::Nowhere;
  int sourceRow_ = -1;
  QPoint pressGlobal_;
  bool armed_ = false;
  bool dragging_ = false;
  bool overTarget_ = false;
  bool cursorSet_ = false;
};

}  // namespace kv::dialogs
