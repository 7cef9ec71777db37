/*
 * Runs the colour chooser button: a click opens a ColourPopup under it, and the button turns the
 * pop-up's signals into its own. Hovered changes only the swatch in shown_, while a palette choice
 * or the colour dialog's OK commits to colour_ through End, and a cancelled pop-up or dialog
 * restores the swatch through Cancel. popup_ is a QPointer, cleared by Forget or when the pop-up
 * is deleted, and while it is set a second DropDown does nothing.
 */
#include "player/dialogs/preferences/colour_button.h"

#include <QColorDialog>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "player/dialogs/preferences/colour_hue.h"
#include "player/dialogs/preferences/colour_popup.h"

namespace kv::dialogs {

ColourButton::ColourButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, &ColourButton::DropDown);
}

void ColourButton::SetColour(QColor colour) {
  colour_ = colour;
  shown_ = colour;
  update();
}

void ColourButton::DropDown() {
  if (popup_) return;
  popup_ = new ColourPopup(colour_, this);
  connect(popup_, &ColourPopup::Hovered, this, [this](QColor colour) {
    // With tracking off, hovering changes neither the swatch nor emits SelectionChanged; the
    // colour still changes once chosen.
    if (!tracking_) return;
    shown_ = colour;
    update();
    emit SelectionChanged(colour);
  });
  connect(popup_, &ColourPopup::Chosen, this, &ColourButton::End);
  connect(popup_, &ColourPopup::Cancelled, this, &ColourButton::Cancel);
  connect(popup_, &ColourPopup::CustomRequested, this, &ColourButton::RunColourDialog);
  // The button stays drawn pressed while the pop-up is open; Forget releases it.
  setDown(true);
  emit DroppedDown();
  popup_->ShowUnder(*this);
}

void ColourButton::RunColourDialog() {
  // By now the pop-up has closed itself in ChooseCustom, so only its deletion is left.
  if (popup_) popup_->deleteLater();
  popup_ = nullptr;
  // The dialog's custom colours are program-wide in Qt: ours go in, and whatever the user made of
  // them comes back, whether the dialog ends with OK or not.
  if (custom_)
    for (int i = 0; i < 16; ++i) {
      const RgbColour c = FromColourRef((*custom_)[i]);
      QColorDialog::setCustomColor(i, QColor(c.r, c.g, c.b));
    }
  QColorDialog dialog(colour_, window());
  dialog.setObjectName(QStringLiteral("customColour"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);  // the desktop's own has no custom colours of ours
  const bool chosen = dialog.exec() == QDialog::Accepted;
  if (custom_)
    for (int i = 0; i < 16; ++i) {
      const QColor c = QColorDialog::customColor(i);
      (*custom_)[i] = ToColourRef({c.red(), c.green(), c.blue()});
    }
  if (chosen) End(dialog.selectedColor());
  else Cancel();
}

void ColourButton::Forget() {
  // The pop-up ends itself (it may be inside one of its own handlers): let it go later.
  if (popup_) popup_->deleteLater();
  popup_ = nullptr;
  setDown(false);
}

void ColourButton::End(QColor chosen) {
  Forget();
  colour_ = chosen;
  shown_ = chosen;
  update();
  emit ClosedUp();
  emit SelectionEnded(chosen);
}

void ColourButton::Cancel() {
  Forget();
  shown_ = colour_;
  update();
  emit ClosedUp();
  emit SelectionCancelled();
}

QSize ColourButton::sizeHint() const {
  const QSize text = fontMetrics().size(Qt::TextSingleLine, QStringLiteral("MMMMMM"));
  return QSize(text.width() + 24, std::max(text.height() + 12, 26));
}

void ColourButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  p.drawControl(QStyle::CE_PushButtonBevel, option);

  const int arrowWidth = 12;
  // The swatch is inset 6 pixels left and right and 5 top and bottom, and gives up a further 16
  // pixels on the right for the 12-pixel arrow and its 4-pixel gap.
  const QRect inner = rect().adjusted(6, 5, -6 - arrowWidth - 4, -5);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  // A disabled button fills the swatch with the palette's disabled button colour instead of its
  // own colour.
  p.setBrush(isEnabled() ? shown_ : palette().color(QPalette::Disabled, QPalette::Button));
  p.drawRect(inner.adjusted(0, 0, -1, -1));

  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = QRect(inner.right() + 4, rect().center().y() - 4, arrowWidth, 8);
  p.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

}  // namespace kv::dialogs
