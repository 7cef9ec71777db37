/*
 * Builds the row texts of the manager's lists and of the found-discs list only when a view asks
 * for them, and draws those rows. ArtistListModel and DiscListModel each replace their copies in
 * one model reset, and DiscListModel reorders its copies by title. FoundDiscsModel keeps the order
 * it is given and removes rows by index. ManagerItemDelegate draws any row that has a kTracksRole
 * text with the title at the left and the track count at the right, and it sizes rows to the
 * screen's dots per inch.
 */
#include "player/dialogs/dbmanager/manager_lists.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/datetime.h"
#include "player/database/database.h"
#include "player/database/import_types.h"
#include "player/database/text_util.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

std::string DiscLengthText(int seconds) { return platform::FormatDuration(seconds); }

// A title "Live" with a length of 0 stays "Live"; a nonzero length appends its FormatDuration text
// in parentheses.
std::string DiscItemTitle(const db::CIndexObject& disc) {
  std::string text = disc.Title.empty() ? std::string(db::kUntitledDiscTitle) : disc.Title;
  if (disc.DiscLength != 0) text += " (" + DiscLengthText(disc.DiscLength) + ")";
  return text;
}

// The word is always plural: a count of 1 gives "1 Tracks".
std::string DiscItemTracks(const db::CIndexObject& disc) { return std::to_string(disc.TrackCount) + " Tracks"; }

// The reset makes the views drop every row and the selection at once. sortOnLastName changes only
// how each name is shown, not the order of the rows here.
void ArtistListModel::SetArtists(std::vector<db::CArtisteObject> artists, bool sortOnLastName) {
  beginResetModel();
  artists_ = std::move(artists);
  sortOnLastName_ = sortOnLastName;
  endResetModel();
}

// A linear search in which the first match wins when names differ only in case.
int ArtistListModel::RowOf(const std::string& name) const {
  for (std::size_t i = 0; i < artists_.size(); ++i)
    if (db::EqualsNoCase(artists_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

int ArtistListModel::rowCount(const QModelIndex& parent) const {
  // A list has no children, so any valid parent has 0 rows.
  return parent.isValid() ? 0 : static_cast<int>(artists_.size());
}

QVariant ArtistListModel::data(const QModelIndex& index, int role) const {
  // A row past the end, such as a stale index after a reset, gives an empty value.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole)
    return ui::FromAnsi(db::ArtistDisplayText(artists_[static_cast<std::size_t>(index.row())], sortOnLastName_));
  return {};
}

void DiscListModel::SetDiscs(std::vector<db::CIndexObject> discs) {
  beginResetModel();
  discs_ = std::move(discs);
  // stable_sort keeps the given order among discs whose titles compare equal without regard to
  // case.
  std::stable_sort(discs_.begin(), discs_.end(), [](const db::CIndexObject& a, const db::CIndexObject& b) {
    return db::CompareNoCase(a.Title, b.Title) < 0;
  });
  endResetModel();
}

int DiscListModel::RowOf(std::int32_t cddbId, std::int32_t internalId) const {
  for (std::size_t i = 0; i < discs_.size(); ++i)
    if (discs_[i].CddbId == cddbId && discs_[i].InternalId == internalId) return static_cast<int>(i);
  return -1;
}

int DiscListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(discs_.size());
}

QVariant DiscListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const db::CIndexObject& disc = discs_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return ui::FromAnsi(DiscItemTitle(disc));
  if (role == kTracksRole) return ui::FromAnsi(DiscItemTracks(disc));
  return {};
}

void ManagerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QString tracks = index.data(DiscListModel::kTracksRole).toString();
  if (tracks.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The row without its text, then the title on the left and the track count on the right.
  const QString title = opt.text;
  // Clearing the text makes the style draw only the background, selection and focus; both texts
  // are then drawn by hand.
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  // There are 4 pixels of margin on each side and 12 pixels of gap beside the track count; the
  // title is elided to whatever width is left.
  const QRect area = opt.rect.adjusted(4, 0, -4, 0);
  const int tracksWidth = opt.fontMetrics.horizontalAdvance(tracks) + 12;
  const bool selected = opt.state & QStyle::State_Selected;
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  const QRect titleRect = area.adjusted(0, 0, -tracksWidth, 0);
  painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                    opt.fontMetrics.elidedText(title, Qt::ElideRight, titleRect.width()));
  // Unselected rows draw the count in the placeholder colour; selected rows keep the highlighted
  // text colour.
  if (!selected) painter->setPen(opt.palette.color(QPalette::PlaceholderText));
  painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, tracks);
  painter->restore();
}

// At 144 dpi the height is 15 * 144 / 96 + 0.5 = 23 after truncation, unless the font's height + 2
// is larger. Without a widget, 96 dpi gives 15.
QSize ManagerItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const QWidget* widget = option.widget;
  const qreal dpi = widget ? widget->logicalDpiY() : 96.0;
  const int scaled = static_cast<int>(15 * dpi / 96.0 + 0.5);
  size.setHeight(std::max(scaled, option.fontMetrics.height() + 2));
  return size;
}

}  // namespace kv::dialogs

namespace kv::dialogs {

void FoundDiscsModel::SetDiscs(std::vector<db::CIndexObject> discs) {
  beginResetModel();
  discs_ = std::move(discs);
  endResetModel();
}

void FoundDiscsModel::RemoveRows(std::vector<int> rows) {
  // Sorting and removing duplicates lets one forward pass match rows[next] against i. For example,
  // rows {3, 1, 3} over 5 discs become {1, 3}, which keeps discs 0, 2 and 4 in order.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  beginResetModel();
  // One pass that keeps the rows not named.
  std::size_t next = 0, kept = 0;
  for (std::size_t i = 0; i < discs_.size(); ++i) {
    if (next < rows.size() && static_cast<std::size_t>(rows[next]) == i) {
      ++next;
      continue;
    }
    // Moves each kept disc down to its final slot, skipping the move of a disc onto itself.
    if (kept != i) discs_[kept] = std::move(discs_[i]);
    ++kept;
  }
  discs_.resize(kept);
  endResetModel();
}

int FoundDiscsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(discs_.size());
}

QVariant FoundDiscsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const db::CIndexObject& disc = discs_[static_cast<std::size_t>(index.row())];
  // The artist comes before the title because the found discs can belong to any artist.
  if (role == Qt::DisplayRole) return ui::FromAnsi(disc.Artist + " - " + DiscItemTitle(disc));
  if (role == DiscListModel::kTracksRole) return ui::FromAnsi(DiscItemTracks(disc));
  return {};
}

}  // namespace kv::dialogs
