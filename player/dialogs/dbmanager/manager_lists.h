#pragma once
// The two lists of the database manager as models over copies: the artists of the index and the
// discs of one artist. Texts are made when a row is drawn, so a list of a million rows costs its
// copies and nothing per row until it shows. User-interface thread only.

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

#include "player/database/artiste_object.h"
#include "player/database/index_object.h"

namespace kv::dialogs {

// "%d:%02d:%02d" from one hour on, otherwise "%d:%02d".
std::string DiscLengthText(int seconds);
// The title ("<untitled>" when empty), then " (length)" when the length is not 0.
std::string DiscItemTitle(const db::CIndexObject& disc);
// "%d Tracks".
std::string DiscItemTracks(const db::CIndexObject& disc);

class ArtistListModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  void SetArtists(std::vector<db::CArtisteObject> artists, bool sortOnLastName);
  const std::vector<db::CArtisteObject>& Artists() const { return artists_; }
  // Row of the artist whose Name equals `name` without regard to case; -1 when none.
  int RowOf(const std::string& name) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<db::CArtisteObject> artists_;
  bool sortOnLastName_ = false;
};

class DiscListModel final : public QAbstractListModel {
 public:
  // The second text of a row, drawn at its right end.
  static constexpr int kTracksRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;
  // Orders the copies by title, without regard to case.
  void SetDiscs(std::vector<db::CIndexObject> discs);
  const std::vector<db::CIndexObject>& Discs() const { return discs_; }
  // Row of the disc with both these ids; -1 when none.
  int RowOf(std::int32_t cddbId, std::int32_t internalId) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<db::CIndexObject> discs_;
};

// Rows of 15 pixels at 96 dots per inch, scaled to the screen (never lower than the font needs);
// a disc row shows its track count at the right.
class ManagerItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kv::dialogs

namespace kv::dialogs {

// Found discs in the order found, each shown as "artist - title (length)"; Search a Disc's and the
// Export wizard's lists.
class FoundDiscsModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  void SetDiscs(std::vector<db::CIndexObject> discs);
  std::vector<db::CIndexObject>& Discs() { return discs_; }
  // Removes the rows (any order) and shows the rest.
  void RemoveRows(std::vector<int> rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<db::CIndexObject> discs_;
};

}  // namespace kv::dialogs
