/*
 * Six line edits for the search criteria. Show loads a db::SearchCriteria into them, and Lowered
 * reads them back into one.
 */
#include "player/dialogs/criteria_form.h"

#include <QFormLayout>
#include <QLineEdit>

#include "player/database/text_util.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

namespace {

// The edit has no parent; addRow reparents it to the form.
QLineEdit* Edit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

}  // namespace

CriteriaForm::CriteriaForm(QWidget* parent) : QWidget(parent) {
  auto* form = new QFormLayout(this);
  // Zero margins let the form sit flush inside the dialog that hosts it.
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(QStringLiteral("&Title:"), title_ = Edit("title"));
  form->addRow(QStringLiteral("&Artist:"), artist_ = Edit("artist"));
  form->addRow(QStringLiteral("&Category:"), category_ = Edit("category"));
  form->addRow(QStringLiteral("C&opyright:"), copyright_ = Edit("copyright"));
  form->addRow(QStringLiteral("&Year:"), year_ = Edit("year"));
  form->addRow(QStringLiteral("&Extended data:"), extended_ = Edit("extended"));
}

void CriteriaForm::Show(const db::SearchCriteria& c) {
  title_->setText(ui::FromAnsi(c.Title));
  artist_->setText(ui::FromAnsi(c.Artist));
  category_->setText(ui::FromAnsi(c.Category));
  copyright_->setText(ui::FromAnsi(c.Copyright));
  year_->setText(ui::FromAnsi(c.Year));
  extended_->setText(ui::FromAnsi(c.ExtendedData));
}

db::SearchCriteria CriteriaForm::Lowered() const {
  // Each text is converted by ui::ToAnsi and then lower-cased with db::ToLowerAscii.
  auto lowered = [](const QLineEdit* e) { return db::ToLowerAscii(ui::ToAnsi(e->text())); };
  // The braces must follow db::SearchCriteria's field order, the same order Show reads.
  return {lowered(title_), lowered(artist_), lowered(category_), lowered(copyright_), lowered(year_),
          lowered(extended_)};
}

}  // namespace kv::dialogs
