/*
 * Builds the welcome window: a greeting, a light tip panel, and a bottom row with the check box,
 * Next Tip and Close. shown_ holds the tip on display; ShowTip sets it and the label together.
 * Next Tip and NextTipIndex both step from shown_, so the stored index follows the last tip seen.
 */
#include "player/dialogs/startup/welcome_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "player/app/startup_steps.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

WelcomeDialog::WelcomeDialog(int tipIndex, bool showAtStart, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("welcome"));
  setWindowTitle(QStringLiteral("Welcome - Tip of the day"));

  auto* layout = new QVBoxLayout(this);
  auto* greeting = new QLabel(QStringLiteral("<b>Welcome to KV-CDPlayer 2.5!</b>"), this);
  QFont big = greeting->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  greeting->setFont(big);
  layout->addWidget(greeting);
  layout->addWidget(new QLabel(
      QStringLiteral("Put an audio disc in the drive and it plays. Right-click the player for every command."), this));

  // The tip sits in a light panel with the information icon, as a note beside the greeting.
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("tipPanel"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  QPalette light = panel->palette();
  // Fills the panel with the base colour used behind text fields, so it stands out from the
  // window.
  light.setColor(QPalette::Window, light.color(QPalette::Base));
  panel->setPalette(light);
  auto* panelLayout = new QHBoxLayout(panel);
  auto* icon = new QLabel(panel);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  panelLayout->addWidget(icon);
  auto* tipColumn = new QVBoxLayout;
  tipColumn->addWidget(new QLabel(QStringLiteral("<b>Did you know...</b>"), panel));
  tip_ = new QLabel(panel);
  tip_->setObjectName(QStringLiteral("tip"));
  tip_->setWordWrap(true);
  // Tip strings are shown as written, never read as markup.
  tip_->setTextFormat(Qt::PlainText);
  tip_->setMinimumSize(380, 64);
  tip_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  tipColumn->addWidget(tip_, 1);
  panelLayout->addLayout(tipColumn, 1);
  layout->addWidget(panel, 1);

  auto* bottom = new QHBoxLayout;
  dontShow_ = new QCheckBox(QStringLiteral("Do not display in the future"), this);
  dontShow_->setObjectName(QStringLiteral("dontShow"));
  // The box states the opposite of ShowBienvenue: ticked means do not show.
  dontShow_->setChecked(!showAtStart);
  bottom->addWidget(dontShow_);
  bottom->addStretch(1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* next = buttons->addButton(QStringLiteral("&Next Tip"), QDialogButtonBox::ActionRole);
  next->setObjectName(QStringLiteral("nextTip"));
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setDefault(true);
  connect(next, &QPushButton::clicked, this, &WelcomeDialog::ShowNextTip);
  // Close emits rejected, which is turned into accept here, so closing with the button ends with
  // Accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);

  ShowTip(tipIndex);
}

void WelcomeDialog::ShowTip(int index) {
  // The index goes through the tip string ids and is counted from the first tip's id, so shown_ is
  // whatever offset TipStringId gives for index, not index itself.
  shown_ = app::TipStringId(index) - app::TipStringId(0);
  tip_->setText(ui::FromAnsi(app::TipText(shown_)));
}

void WelcomeDialog::ShowNextTip() { ShowTip(app::NextTipIndex(shown_)); }

// Counted from the tip on display, so after two clicks on Next Tip it is the tip after the second
// one shown.
int WelcomeDialog::NextTipIndex() const { return app::NextTipIndex(shown_); }

}  // namespace kv::dialogs
