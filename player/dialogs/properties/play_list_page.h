#pragma once
// The "Custom Play List" page: "Available Tracks" (every track, in disc order), the working
// copy's play list, and its two totals. A double click or Enter on an available track appends it;
// a double click, Delete or Enter on a play-list line removes it; lines are dragged from the
// available tracks into the play list, within the play list, and out of it onto the available
// tracks (ListDrag). The totals follow every change. User-interface thread only.

#include <QWidget>

#include <memory>

#include "player/database/disque_object.h"
#include "player/dialogs/properties/list_drag.h"

class QLineEdit;
class QListWidget;

namespace kv::dialogs {

class PlayListPage final : public QWidget {
 public:
  // `disc` (the sheet's working copy) must outlive the page.
  PlayListPage(db::CDisqueObject& disc, QColor displayColor, QWidget* parent = nullptr);

  // Both lists again from the disc (after the copy was filled anew).
  void Bind();

  QListWidget& Available() { return *available_; }
  QListWidget& PlayList() { return *playList_; }
  QLineEdit& TotalTime() { return *totalTime_; }
  QLineEdit& TotalTracks() { return *totalTracks_; }
  const ListDrag& Drag() const { return *drag_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AppendSelected();
  void RemoveSelected();
  void Dropped(const DragDrop& drop);
  // The play list's lines again, `select` selected, and the totals.
  void Refresh(int select);

  db::CDisqueObject& disc_;
  QListWidget* available_;
  QListWidget* playList_;
  QLineEdit* totalTime_;
  QLineEdit* totalTracks_;
  std::unique_ptr<ListDrag> drag_;
};

}  // namespace kv::dialogs
