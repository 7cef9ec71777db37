/*
 * Builds a modal dialog around a read-only text browser and a hand-placed strip of buttons, and
 * places both again on every resize. The constructor fills the view from HTML and wires the
 * buttons: OK or Yes accept, No rejects, and Print opens the system's print dialog. Print passes
 * an accepted printer to PrintTo, which prints a clone of the view's document. resizeEvent finds
 * the strip again by its object name, so the name the constructor sets and the name it looks up
 * must match.
 */
#include "install/ui/rich_text_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <memory>

#include "install/ui/installer_text.h"
#include "install/ui/page_texts.h"

namespace kv::install::ui {
namespace {

// With the default 560 by 420 size, the view spans y 10 to 380 and the strip sits at y 380 with a
// height of 36.
constexpr int kButtonsHeight = 50;  // the strip below the text: client height - 50

// The button is created with the dialog as parent; adding it to the row's layout moves it into the
// strip.
QPushButton* AddButton(QDialog* dialog, QHBoxLayout* row, const char* text, const QFont& font) {
  auto* button = new QPushButton(ToQt(text), dialog);
  button->setFont(font);
  button->setMinimumWidth(88);
  row->addWidget(button);
  return button;
}

}  // namespace

RichTextDialog::RichTextDialog(QWidget* parent, Kind kind, const QString& richText, const QFont& font)
    : QDialog(parent), view_(new QTextBrowser(this)) {
  setWindowTitle(ToQt(kind == Kind::Licence ? texts::kLicenceTitle : texts::kInformationTitle));
  setModal(true);
  setFont(font);
  resize(560, 420);
  view_->setReadOnly(true);
  view_->setOpenExternalLinks(false);
  view_->setFrameShape(QFrame::StyledPanel);
  view_->setFrameShadow(QFrame::Sunken);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view_->setHtml(richText);
  view_->document()->setModified(true);

  // The buttons live in the strip below the text, laid out by hand like the text.
  auto* strip = new QWidget(this);
  // resizeEvent finds the strip by this name; with a different name there, the buttons are never
  // placed.
  strip->setObjectName(QStringLiteral("buttons"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(10, 0, 10, 0);
  QPushButton* print = nullptr;
  if (kind == Kind::Licence) {
    auto* question = new QLabel(ToQt(texts::kLicenceQuestion), strip);
    question->setWordWrap(true);
    row->addWidget(question, 1);
    QPushButton* yes = AddButton(this, row, texts::kYes, font);
    QPushButton* no = AddButton(this, row, texts::kNo, font);
    print = AddButton(this, row, texts::kPrint, font);
    yes->setDefault(true);
    // Yes accepts and No rejects, so exec() returning Accepted means the licence terms were
    // accepted.
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
  } else {
    row->addStretch(1);
    QPushButton* ok = AddButton(this, row, texts::kOk, font);
    print = AddButton(this, row, texts::kPrint, font);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  }
  connect(print, &QPushButton::clicked, this, &RichTextDialog::Print);
  view_->setFocus();
}

void RichTextDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  view_->setGeometry(10, 10, width() - 20, height() - kButtonsHeight);
  if (auto* strip = findChild<QWidget*>(QStringLiteral("buttons")))
    strip->setGeometry(0, height() - kButtonsHeight + 10, width(), kButtonsHeight - 14);
}

void RichTextDialog::Print() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  // Selection and page-range printing are switched off, so the whole text always prints.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) return;  // cancel ends silently
  PrintTo(printer);
}

void RichTextDialog::PrintTo(QPrinter& printer) const {
  printer.setDocName(ToQt(texts::kPrintDocumentName));
  // Half an inch (720 twips) on every side.
  printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
  // The clone is owned here and freed when PrintTo returns.
  std::unique_ptr<QTextDocument> copy(view_->document()->clone());
  copy->print(&printer);
}

}  // namespace kv::install::ui
