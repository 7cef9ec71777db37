#include "player/dialogs/properties/misc_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "player/dialogs/properties/properties_texts.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

QLineEdit* Shown(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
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
  auto* disc = new QGroupBox(QStringLiteral("Disc"), this);
  auto* discForm = new QFormLayout(disc);
  discForm->addRow(QStringLiteral("Total Tracks :"), totalTracks_);
  discForm->addRow(QStringLiteral("Product ID :"), productId_);
  discForm->addRow(QStringLiteral("Total Time :"), totalTime_);
  discForm->addRow(QStringLiteral("CDDB Disc ID :"), cddbId_);
  auto* source = new QGroupBox(QStringLiteral("CDDB"), this);
  auto* sourceForm = new QFormLayout(source);
  sourceForm->addRow(QStringLiteral("From Server :"), server_);
  sourceForm->addRow(QStringLiteral("Date :"), date_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(disc);
  layout->addWidget(source);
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
