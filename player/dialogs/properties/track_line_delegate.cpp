/*
 * Paints each line of the track lists as a right-aligned number, the track title cut to fit and
 * the length at the right, read from the disc by the index the item holds under kTrackRole. A
 * selected line is filled with the display colour, darkened when the list lacks focus, with black
 * or white text chosen for contrast. Cell widths and the line height are given at 96 dpi and
 * scaled to the widget's.
 */
#include "player/dialogs/properties/track_line_delegate.h"

#include <QPainter>
#include <QWidget>

#include "platform/string_table.h"
#include "player/dialogs/properties/properties_texts.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

constexpr int kLineHeight = 15;
constexpr int kLengthWidth = 40;
constexpr int kPad = 3;

int Scaled(int pixels, const QWidget* widget) {
  const int dpi = widget ? widget->logicalDpiY() : 96;
  // Rounded to nearest: at 144 dpi, 15 pixels become (15*144+48)/96 = 23; with no widget the size
  // stays as given.
  return (pixels * dpi + 48) / 96;
}

// Black on a light fill, white on a dark one: the display colour may be either.
QColor TextOn(const QColor& fill) {
  // A weighted brightness of 0 to 255; pure blue gives 29, so its text is white.
  const int luma = (fill.red() * 299 + fill.green() * 587 + fill.blue() * 114) / 1000;
  return luma > 140 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

TrackLineDelegate::TrackLineDelegate(const db::CDisqueObject& disc, int numberWidth, QColor displayColor,
                                     QObject* parent)
    : QStyledItemDelegate(parent), disc_(disc), numberWidth_(numberWidth), displayColor_(displayColor) {}

QColor TrackLineDelegate::SelectionFill(QColor displayColor, bool listHasFocus) {
  if (listHasFocus) return displayColor;
  // Each channel cut to a third: (240,120,60) fills as (80,40,20).
  return QColor(displayColor.red() / 3, displayColor.green() / 3, displayColor.blue() / 3);
}

void TrackLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QWidget* view = option.widget;
  const bool selected = option.state & QStyle::State_Selected;
  const bool listHasFocus = view && view->hasFocus();
  const QRect line = option.rect;
  // Pen, font and brush set below are undone by the restore at the end.
  painter->save();
  const QColor fill = selected ? SelectionFill(displayColor_, listHasFocus) : option.palette.base().color();
  const QColor ink = selected ? TextOn(fill) : option.palette.text().color();
  painter->fillRect(line, fill);
  painter->setPen(ink);
  painter->setFont(option.font);

  const int track = index.data(kTrackRole).toInt();
  const int numberWidth = Scaled(numberWidth_, view);
  const int lengthWidth = Scaled(kLengthWidth, view);
  const QRect numberCell(line.left(), line.top(), numberWidth, line.height());
  // right() is the last pixel of the line, hence the +1 so the cell ends exactly at the edge.
  const QRect lengthCell(line.right() - lengthWidth + 1, line.top(), lengthWidth, line.height());
  // The title takes the space between the number and length cells, less kPad on each side.
  const QRect titleCell(numberCell.right() + 1 + kPad, line.top(), lengthCell.left() - numberCell.right() - 1 - 2 * kPad,
                        line.height());
  // The number shows the index plus one even when the index names no track.
  painter->drawText(numberCell.adjusted(0, 0, -kPad, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(track + 1));

  // An index outside the disc's tracks draws the untitled text and no length.
  const db::CTrackObject* shown =
      track >= 0 && track < disc_.TrackCount() ? &disc_.Tracks[static_cast<std::size_t>(track)] : nullptr;
  const std::string title = shown && !shown->Title.empty() ? shown->Title : platform::LoadString(platform::strings::kUntitled);
  const QString elided = painter->fontMetrics().elidedText(ui::FromAnsi(title), Qt::ElideRight, titleCell.width());
  painter->drawText(titleCell, Qt::AlignLeft | Qt::AlignVCenter, elided);
  if (shown) {
    const std::string length = TrackLengthText(*shown);
    if (!length.empty())
      painter->drawText(lengthCell.adjusted(0, 0, -kPad, 0), Qt::AlignRight | Qt::AlignVCenter, ui::FromAnsi(length));
  }
  // The focus frame is dotted in the text colour so it shows on either fill.
  if (option.state & QStyle::State_HasFocus) {
    QPen dotted(ink);
    dotted.setStyle(Qt::DotLine);
    painter->setPen(dotted);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(line.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

QSize TrackLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The line is as wide as the list: the title is cut to fit, the length always shows.
  return QSize(1, Scaled(kLineHeight, option.widget));
}

}  // namespace kv::dialogs
