/*
 * Lays out the default-player notice: an information icon beside the text, a centred button that
 * takes over the CD role, and below them the check box and Close. The button records its use, runs
 * the callback and accepts. Close rejects. The caller reads ShowAgain and MadeDefault after the
 * dialog ends.
 */
#include "player/dialogs/startup/default_player_notice.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv::dialogs {

DefaultPlayerNotice::DefaultPlayerNotice(std::function<void()> makeDefault, QWidget* parent)
    : QDialog(parent), makeDefault_(std::move(makeDefault)) {
  setObjectName(QStringLiteral("defaultPlayerNotice"));
  setWindowTitle(QStringLiteral("Default CD Player"));

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  top->addWidget(icon);
  auto* text = new QLabel(
      QStringLiteral("<b>KV-CDPlayer is not your default CD player.</b><br><br>"
                     "Another program starts when you insert an audio disc or open a track file (.cda). "
                     "Make KV-CDPlayer the default CD player to have your discs played, titled and "
                     "kept in your disc database as soon as they are inserted.<br><br>"
                     "You can give this role back later with \"Restore CD Player...\" in the preferences."),
      this);
  text->setWordWrap(true);
  // Gives the wrapped text a stable width for the fixed-size dialog.
  text->setMinimumWidth(400);
  top->addWidget(text, 1);
  layout->addLayout(top);

  auto* makeButton = new QPushButton(QStringLiteral("&Make KV-CDPlayer the default CD player"), this);
  makeButton->setObjectName(QStringLiteral("makeDefault"));
  // Taking over the CD role is a choice: Enter closes the notice instead.
  makeButton->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(makeButton);
  row->addStretch(1);
  layout->addSpacing(6);
  layout->addLayout(row);
  layout->addSpacing(6);

  auto* bottom = new QHBoxLayout;
  // Starts unchecked, so ShowAgain answers true unless the user ticks it.
  dontShow_ = new QCheckBox(QStringLiteral("Do not display this message in the future"), this);
  dontShow_->setObjectName(QStringLiteral("dontShow"));
  bottom->addWidget(dontShow_);
  bottom->addStretch(1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close ends the dialog with a Rejected result.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Close is the default button, so it is what Enter presses.
  buttons->button(QDialogButtonBox::Close)->setDefault(true);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  // The window takes the size of its contents and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(makeButton, &QPushButton::clicked, this, [this] {
    // Set before the callback runs, so MadeDefault is true even if the change fails.
    madeDefault_ = true;
    // An empty callback is allowed: the button then only closes the notice.
    if (makeDefault_) makeDefault_();
    accept();
  });
}

}  // namespace kv::dialogs
