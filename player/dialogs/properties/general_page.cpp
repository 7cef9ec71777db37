/*
 * Builds the General page's boxes and moves a disc record's texts into them and back. Load fills
 * each box and remembers, in a LoadedText, exactly what the box then shows; Store writes a field
 * back only when its box no longer matches that, so an untouched text keeps its bytes. The
 * category is held in categoryText_ rather than read from the combo box. FillCategories rebuilds
 * the list on Load and on every show, with filling_ set so the combo's own change signals during
 * the rebuild leave categoryText_ alone.
 */
#include "player/dialogs/properties/general_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <limits>

#include "player/cddb/cddb_lists.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

QLineEdit* TextBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  // A record's texts have no length limit; the box must not cut a long one.
  box->setMaxLength(std::numeric_limits<int>::max());
  return box;
}

}  // namespace

GeneralPage::GeneralPage(Categories categories, QWidget* parent)
    : QWidget(parent),
      categories_(std::move(categories)),
      title_(TextBox(this)),
      artist_(TextBox(this)),
      category_(new QComboBox(this)),
      copyright_(TextBox(this)),
      year_(TextBox(this)),
      extended_(new QPlainTextEdit(this)) {
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Title :"), title_);
  form->addRow(QStringLiteral("&Artist :"), artist_);
  form->addRow(QStringLiteral("&Category :"), category_);
  form->addRow(QStringLiteral("C&opyright :"), copyright_);
  form->addRow(QStringLiteral("&Year :"), year_);
  category_->setEditable(false);
  category_->setMaxVisibleItems(16);
  year_->setMaximumWidth(90);
  // Only a pick by the user changes the page's category; the clear, insert and select in
  // FillCategories emit this signal too and are ignored while filling_ is set.
  connect(category_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (!filling_) categoryText_ = text;
  });

  auto* extendedGroup = new QGroupBox(QStringLiteral("Extended Data"), this);
  auto* extendedLayout = new QVBoxLayout(extendedGroup);
  extendedLayout->addWidget(extended_);
  extended_->setTabChangesFocus(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(extendedGroup, 1);
}

void GeneralPage::FillCategories() {
  const std::vector<std::string> names = categories_ ? categories_() : cddb::DefaultCategories();
  // A reference to the member: it is only read here, since filling_ keeps the signal handler from
  // assigning it during the rebuild.
  const QString& current = categoryText_;
  filling_ = true;
  category_->clear();
  for (const std::string& name : names) category_->addItem(ui::FromAnsi(name));
  // An exact match first, then one differing only in case: with "rock" from the disc and "Rock"
  // listed, "Rock" is selected while categoryText_ stays "rock", so Store writes nothing unless
  // the user picks an entry.
  int at = category_->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at < 0) at = category_->findText(current, Qt::MatchFixedString);  // without regard to case
  if (at < 0) {
    // A category the list lacks (or none) stays what the disc has, unless the user picks another.
    category_->insertItem(0, current);
    // An empty category gets an empty entry at row 0 in the same way.
    at = 0;
  }
  category_->setCurrentIndex(at);
  filling_ = false;
}

void GeneralPage::Load(const db::CDisqueObject& disc) {
  const auto load = [](QLineEdit& box, LoadedText& loaded, const std::string& text) {
    box.setText(ui::FromAnsi(text));
    // The text is read back from the box, so Store compares against exactly what the box showed
    // after loading.
    loaded.Loaded(box.text());
  };
  load(*title_, loadedTitle_, disc.Title);
  load(*artist_, loadedArtist_, disc.Artist);
  load(*copyright_, loadedCopyright_, disc.Copyright);
  load(*year_, loadedYear_, disc.Year);
  categoryText_ = ui::FromAnsi(disc.Category);
  loadedCategory_.Loaded(categoryText_);
  // Must follow the assignment above: FillCategories selects by categoryText_.
  FillCategories();
  extended_->setPlainText(MultiLineFromAnsi(disc.ExtendedData));
  // Read back through PlainTextOf, the same form Store reads, so an untouched box compares equal.
  loadedExtended_.Loaded(PlainTextOf(*extended_));
}

void GeneralPage::Store(db::CDisqueObject& disc) const {
  const auto store = [](const QLineEdit& box, const LoadedText& loaded, std::string& field) {
    if (loaded.ChangedIn(box.text())) field = ui::ToAnsi(box.text());
  };
  store(*title_, loadedTitle_, disc.Title);
  store(*artist_, loadedArtist_, disc.Artist);
  store(*copyright_, loadedCopyright_, disc.Copyright);
  store(*year_, loadedYear_, disc.Year);
  // The combo's own text is not used: a case-only match shows the listed spelling while
  // categoryText_ keeps the disc's.
  if (loadedCategory_.ChangedIn(categoryText_)) disc.Category = ui::ToAnsi(categoryText_);
  const QString extended = PlainTextOf(*extended_);
  if (loadedExtended_.ChangedIn(extended)) disc.ExtendedData = MultiLineToAnsi(extended);
}

void GeneralPage::showEvent(QShowEvent* event) {
  // The list is built again at each show, so a changed category list is picked up while the page's
  // category stays selected.
  FillCategories();
  QWidget::showEvent(event);
}

}  // namespace kv::dialogs
