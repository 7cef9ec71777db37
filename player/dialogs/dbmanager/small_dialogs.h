#pragma once
// The manager's two small dialogs: the confirmation of a deletion and the artist's properties.
// User-interface thread only.

#include <QDialog>
#include <QStringList>

#include <vector>

#include "player/database/index_object.h"

class QLineEdit;

namespace kv::dialogs {

// "Deleting disc(s)" / "Deleting artist(s)": the items to delete under `heading`, the warning,
// and the buttons DELETE ! (accept) and Cancel.
class ConfirmDeleteDialog final : public QDialog {
 public:
  ConfirmDeleteDialog(const QString& title, const QString& heading, const QStringList& items,
                      QWidget* parent = nullptr);
};

inline constexpr const char* kDeletingDiscsTitle = "Deleting disc(s)";
inline constexpr const char* kDeletingDiscsText = "You are about to DELETE the following disc(s) :";
inline constexpr const char* kDeletingArtistsTitle = "Deleting artist(s)";
inline constexpr const char* kDeletingArtistsText = "You are about to DELETE the following artists (and related discs):";
inline constexpr const char* kDeleteCaution = "CAUTION: This action CANNOT be UNDONE !";

// "Artist Properties": the name to change, "Total %d disc(s)" and the artist's discs.
class ArtistPropertiesDialog final : public QDialog {
 public:
  ArtistPropertiesDialog(const QString& name, const std::vector<db::CIndexObject>& discs, QWidget* parent = nullptr);
  QString Name() const;

 private:
  QLineEdit* name_;
};

}  // namespace kv::dialogs
