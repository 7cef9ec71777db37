#pragma once
// The track lines of the Tracks and Custom Play List pages, drawn by the program: the one-based
// track number in a cell of its own, the title (or "<untitled>"), the length "(m:ss)" in a 40-pixel
// cell at the right edge (none for a length of 0). Lines are 15 pixels high; sizes are for 96
// dots per inch and scale with the screen's. A selected line is filled with the player's display
// colour while its list has the focus, else with that colour at a third; the focused line gets a
// dotted rectangle. Each item's kTrackRole holds the index of its track in the disc.
// User-interface thread only.

#include <QColor>
#include <QStyledItemDelegate>

#include "player/database/disque_object.h"

namespace kv::dialogs {

inline constexpr int kTrackRole = Qt::UserRole + 1;

class TrackLineDelegate final : public QStyledItemDelegate {
 public:
  // `disc` must outlive the delegate; `numberWidth` at 96 dots per inch.
  TrackLineDelegate(const db::CDisqueObject& disc, int numberWidth, QColor displayColor, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The fill of a selected line: the display colour, or a third of each component without focus.
  static QColor SelectionFill(QColor displayColor, bool listHasFocus);

 private:
  const db::CDisqueObject& disc_;
  int numberWidth_;
  QColor displayColor_;
};

}  // namespace kv::dialogs
