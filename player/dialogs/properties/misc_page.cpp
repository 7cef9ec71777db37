/*
 * Lays out the Miscellaneous page's six read-only boxes and fills them with the texts MiscTextsOf
 * formats for a disc. Load only sets texts; nothing on this page is written back to the record.
 */
#include "player/dialogs/properties/misc_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "player/dialogs/properties/properties_texts.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

QLineEdit* Shown(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  // Click focus lets the text be selected for copying while Tab passes the box by.
  box->setFocusPolicy(Qt::ClickFocus);
  return box;
}

}  // namespace

MiscPage::MiscPage(QWidget* parent)
    : QWidget(parent),
      totalTracks_(Shown(this)),
      productId_(Shown(this)),
      totalTime_(Shown(this)),
      cddbId_(Shown(this)),
      server_(Shown(this)),
      date_(Shown(this)) {
  // Identifiers in two columns, the CDDB source below them.
  auto* grid = new QGridLayout;
  // Each label goes in `column` and its box right after it; a span of 3 stretches the box across
  // the second label and box columns too.
  const auto add = [this, grid](int row, int column, const char* label, QLineEdit* box, int span) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, column);
    grid->addWidget(box, row, column + 1, 1, span);
  };
  add(0, 0, "Total Tracks :", totalTracks_, 1);
  add(0, 2, "Product ID :", productId_, 1);
  add(1, 0, "Total Time :", totalTime_, 1);
  add(1, 2, "CDDB Disc ID :", cddbId_, 1);
  add(2, 0, "From Server :", server_, 3);
  add(3, 0, "Date :", date_, 3);
  // Only the box columns 1 and 3 grow when the page widens.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  // The stretch keeps the grid at the top of the page.
  layout->addStretch(1);
}

void MiscPage::Load(const db::CDisqueObject& disc) {
  const MiscTexts texts = MiscTextsOf(disc);
  totalTracks_->setText(ui::FromAnsi(texts.totalTracks));
  productId_->setText(ui::FromAnsi(texts.productId));
  totalTime_->setText(ui::FromAnsi(texts.totalTime));
  cddbId_->setText(ui::FromAnsi(texts.cddbId));
  server_->setText(ui::FromAnsi(texts.server));
  date_->setText(ui::FromAnsi(texts.date));
}

}  // namespace kv::dialogs
