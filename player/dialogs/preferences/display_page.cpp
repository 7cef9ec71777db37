/*
 * Shows the display settings in six check boxes, two radio buttons and two colour buttons, and
 * writes them back. Load fills the widgets from the settings and remembers both colours as shown.
 * Store compares each button against its remembered colour, so an untouched colour leaves its
 * stored form as it was. Load must run before Store for that comparison to mean anything, since
 * both remembered colours start as default QColor values.
 */
#include "player/dialogs/preferences/display_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "player/dialogs/preferences/colour_hue.h"
#include "player/dialogs/checked_value.h"
#include "player/skin/tint.h"

namespace kv::dialogs {
namespace {

// The channels copy one to one; QColor adds an opaque alpha, and ToRgb drops it again.
QColor ToQColor(const RgbColour& c) { return QColor(c.r, c.g, c.b); }
RgbColour ToRgb(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

}  // namespace

PreferencesDisplayPage::PreferencesDisplayPage(CustomColours& custom, QWidget* parent)
    : QWidget(parent),
      onTop_(new QCheckBox(QStringLiteral("&Player window always visible (on top)"), this)),
      tray_(new QCheckBox(QStringLiteral("S&how icon in tray"), this)),
      taskBar_(new QCheckBox(QStringLiteral("Show icon in tas&k bar"), this)),
      infos_(new QCheckBox(QStringLiteral("&Display playback information in task bar"), this)),
      tooltips_(new QCheckBox(QStringLiteral("Display &Tooltips on Front Panel Buttons"), this)),
      scroll_(new QCheckBox(QStringLiteral("&Scroll Texts in From Panel if too large"), this)),
      display_(new ColourButton(this)),
      systemCursors_(new QRadioButton(QStringLiteral("Use Windows Default Cursors"), this)),
      internalCursors_(new QRadioButton(QStringLiteral("Use KV-CDPlayer Internal Cursors"), this)),
      back_(new ColourButton(this)),
      shade_(new QCheckBox(QStringLiteral("Shad&e"), this)) {
  display_->setObjectName(QStringLiteral("displayColour"));
  back_->setObjectName(QStringLiteral("backColour"));
  // Both buttons receive the address of one shared CustomColours object, so they read and write
  // the same set.
  display_->SetCustomColours(&custom);
  back_->SetCustomColours(&custom);

  auto* displayGroup = new QGroupBox(QStringLiteral("Display Color"), this);
  auto* displayLayout = new QHBoxLayout(displayGroup);
  displayLayout->addWidget(display_);
  displayLayout->addStretch(1);

  auto* cursorGroup = new QGroupBox(QStringLiteral("Mouse Pointers"), this);
  auto* cursorLayout = new QVBoxLayout(cursorGroup);
  cursorLayout->addWidget(systemCursors_);
  cursorLayout->addWidget(internalCursors_);

  auto* backGroup = new QGroupBox(QStringLiteral("Full Screen Color"), this);
  auto* backLayout = new QHBoxLayout(backGroup);
  auto* backLabel = new QLabel(QStringLiteral("&Color :"), backGroup);
  backLabel->setBuddy(back_);
  backLayout->addWidget(backLabel);
  backLayout->addWidget(back_);
  backLayout->addSpacing(12);
  backLayout->addWidget(shade_);
  backLayout->addStretch(1);

  auto* colours = new QHBoxLayout;
  colours->addWidget(displayGroup);
  // Stretch 1 gives the cursor group all the spare width, while the display group keeps its own
  // size.
  colours->addWidget(cursorGroup, 1);

  auto* layout = new QVBoxLayout(this);
  // The six check boxes stack in this order above the colour row.
  for (QCheckBox* box : {onTop_, tray_, taskBar_, infos_, tooltips_, scroll_}) layout->addWidget(box);
  layout->addSpacing(6);
  layout->addLayout(colours);
  layout->addWidget(backGroup);
  layout->addStretch(1);
}

void PreferencesDisplayPage::Load(const settings::Settings& s) {
  onTop_->setChecked(s.alwaysOnTop != 0);
  tray_->setChecked(s.iconInTray != 0);
  taskBar_->setChecked(s.iconInTaskBar != 0);
  infos_->setChecked(s.showInfosInTaskBar != 0);
  tooltips_->setChecked(s.addTootips != 0);
  scroll_->setChecked(s.scrollDisplay != 0);
  // The display's own colour at the stored hue (pure red turned by it; 360 is red again).
  const skin::Rgb lit = skin::DisplayColorsFor(s.displayColorHue).lit;
  // Remembered so Store can tell whether the user picked another colour.
  loadedDisplay_ = QColor(lit.r, lit.g, lit.b);
  display_->SetColour(loadedDisplay_);
  (s.useInternalCursors != 0 ? internalCursors_ : systemCursors_)->setChecked(true);
  // The stored colour reference becomes RGB, then a QColor, and the same value is kept in
  // loadedBack_ for Store.
  loadedBack_ = ToQColor(FromColourRef(s.backColor));
  back_->SetColour(loadedBack_);
  shade_->setChecked(s.backShadow != 0);
}

void PreferencesDisplayPage::Store(settings::Settings& s) const {
  // Each CheckedValue call also receives the old stored value, so the result may depend on it and
  // not only on the box.
  s.alwaysOnTop = CheckedValue(*onTop_, s.alwaysOnTop);
  s.iconInTray = CheckedValue(*tray_, s.iconInTray);
  s.iconInTaskBar = CheckedValue(*taskBar_, s.iconInTaskBar);
  s.showInfosInTaskBar = CheckedValue(*infos_, s.showInfosInTaskBar);
  s.addTootips = CheckedValue(*tooltips_, s.addTootips);
  s.scrollDisplay = CheckedValue(*scroll_, s.scrollDisplay);
  // The hue is computed only when the button's colour differs from the one Load showed, so an
  // untouched button leaves displayColorHue exactly as stored, with no round trip through RGB.
  if (display_->Colour() != loadedDisplay_) s.displayColorHue = HueOfColour(ToRgb(display_->Colour()));
  // Written only when the choice changed, so an unchanged stored value is kept as it is: a stored
  // 2 with the internal button still checked stays 2 rather than becoming 1.
  if (internalCursors_->isChecked() != (s.useInternalCursors != 0)) s.useInternalCursors = internalCursors_->isChecked() ? 1 : 0;
  // Same rule for the backdrop: the colour reference is rewritten only when another colour was
  // chosen.
  if (back_->Colour() != loadedBack_) s.backColor = ToColourRef(ToRgb(back_->Colour()));
  s.backShadow = CheckedValue(*shade_, s.backShadow);
}

}  // namespace kv::dialogs
