#pragma once
// The "General" page: the disc's title, artist, category (a drop-down list of the CDDB category
// names, filled again every time the page shows), copyright, year and extended data. The texts
// are loaded from the working copy and written back to it by OK, each only when the user changed
// it. User-interface thread only.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "player/database/disque_object.h"
#include "player/dialogs/properties/edit_texts.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace kv::dialogs {

class GeneralPage final : public QWidget {
 public:
  using Categories = std::function<std::vector<std::string>()>;
  explicit GeneralPage(Categories categories, QWidget* parent = nullptr);

  void Load(const db::CDisqueObject& disc);
  void Store(db::CDisqueObject& disc) const;

  QLineEdit& TitleBox() { return *title_; }
  QLineEdit& ArtistBox() { return *artist_; }
  QComboBox& CategoryBox() { return *category_; }
  QLineEdit& CopyrightBox() { return *copyright_; }
  QLineEdit& YearBox() { return *year_; }
  QPlainTextEdit& ExtendedDataBox() { return *extended_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Fills the list and selects the page's category by its text (an entry of its own when the list
  // lacks it).
  void FillCategories();

  Categories categories_;
  QLineEdit* title_;
  QLineEdit* artist_;
  QComboBox* category_;
  QLineEdit* copyright_;
  QLineEdit* year_;
  QPlainTextEdit* extended_;
  LoadedText loadedTitle_, loadedArtist_, loadedCategory_, loadedCopyright_, loadedYear_, loadedExtended_;
  // The category the page holds: the disc's until another entry is chosen (a listed name that
  // differs only in case is shown selected without replacing the disc's text).
  QString categoryText_;
  bool filling_ = false;
};

}  // namespace kv::dialogs
