/*
 * Shows the general settings and writes them back: five check boxes, a mixer line chosen from a
 * list, the intro scan duration typed as digits, and a button that runs a callback set later with
 * OnRestore. Load fills every widget from the settings. Store writes each box, but writes the line
 * and the duration only when they hold a usable value; otherwise the stored values stay.
 * IntroValue is the single check of the duration, used both by Store and by the sheet.
 */
#include "player/dialogs/preferences/general_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/string_table.h"
#include "player/dialogs/checked_value.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

PreferencesGeneralPage::PreferencesGeneralPage(QWidget* parent)
    : QWidget(parent),
      welcome_(new QCheckBox(QStringLiteral("&Show Welcome/Tip of the Day window at startup"), this)),
      stopOnClose_(new QCheckBox(QStringLiteral("S&top CD playback when exiting from KV-CDPlayer"), this)),
      ignoreOneTrack_(new QCheckBox(QStringLiteral("&Ignore discs with one track (usually data discs)"), this)),
      warning_(new QCheckBox(QStringLiteral("Show &warning messages at startup"), this)),
      splash_(new QCheckBox(QStringLiteral("S&how KV-CDPlayer Splash Screen at startup"), this)),
      line_(new QComboBox(this)),
      intro_(new QLineEdit(this)),
      restore_button_(new QPushButton(QStringLiteral("&Restore CD Player..."), this)) {
  // Five entries come from consecutive string-table ids, so an entry's index equals the stored
  // line number: index 0 is the string at kFirstMixerLine.
  for (int i = 0; i < 5; ++i) line_->addItem(ui::FromAnsi(platform::LoadString(platform::strings::kFirstMixerLine + i)));
  // A number box: digits only; the range is checked when the page is left.
  intro_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), intro_));
  intro_->setMaximumWidth(56);
  intro_->setAlignment(Qt::AlignRight);
  // Not an auto-default button, so pressing Enter in the sheet does not trigger it.
  restore_button_->setAutoDefault(false);
  // restore_ may still be empty when the button is clicked; the click then does nothing.
  connect(restore_button_, &QPushButton::clicked, this, [this] {
    if (restore_) restore_();
  });

  auto* lineLabel = new QLabel(QStringLiteral("&Adjust Volume on Channel:"), this);
  lineLabel->setBuddy(line_);
  auto* introLabel = new QLabel(QStringLiteral("I&ntro Scan Duration:"), this);
  introLabel->setBuddy(intro_);
  auto* grid = new QGridLayout;
  grid->addWidget(lineLabel, 0, 0);
  grid->addWidget(line_, 0, 1, 1, 2);
  grid->addWidget(introLabel, 1, 0);
  auto* introRow = new QHBoxLayout;
  introRow->addWidget(intro_);
  introRow->addWidget(new QLabel(QStringLiteral("seconds"), this));
  introRow->addStretch(1);
  grid->addLayout(introRow, 1, 1, 1, 2);
  // Column 2 takes the spare width, so the combo box spanning columns 1 and 2 widens while the
  // labels keep their size.
  grid->setColumnStretch(2, 1);

  auto* restoreRow = new QHBoxLayout;
  restoreRow->addStretch(1);
  restoreRow->addWidget(restore_button_);

  auto* layout = new QVBoxLayout(this);
  for (QCheckBox* box : {welcome_, stopOnClose_, ignoreOneTrack_, warning_, splash_}) layout->addWidget(box);
  layout->addSpacing(10);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(restoreRow);
}

void PreferencesGeneralPage::Load(const settings::Settings& s) {
  welcome_->setChecked(s.showBienvenue != 0);
  stopOnClose_->setChecked(s.stopOnClose != 0);
  ignoreOneTrack_->setChecked(s.ignoreOneTrackCD != 0);
  warning_->setChecked(s.showWarning != 0);
  splash_->setChecked(s.showSplash != 0);
  // A stored line outside 0..4 leaves no entry selected (index -1), and Store then keeps the
  // stored number. Example: lineVolume 7 shows a blank list and is still 7 after OK.
  line_->setCurrentIndex(s.lineVolume >= 0 && s.lineVolume < line_->count() ? s.lineVolume : -1);
  // Shown as stored, even when outside 1..60; IntroValue then refuses it until it is edited.
  intro_->setText(QString::number(s.dureeIntro));
}

void PreferencesGeneralPage::Store(settings::Settings& s) const {
  s.showBienvenue = CheckedValue(*welcome_, s.showBienvenue);
  s.stopOnClose = CheckedValue(*stopOnClose_, s.stopOnClose);
  s.ignoreOneTrackCD = CheckedValue(*ignoreOneTrack_, s.ignoreOneTrackCD);
  s.showWarning = CheckedValue(*warning_, s.showWarning);
  s.showSplash = CheckedValue(*splash_, s.showSplash);
  if (line_->currentIndex() >= 0) s.lineVolume = line_->currentIndex();
  // An invalid duration leaves dureeIntro unchanged.
  if (const std::optional<int> intro = IntroValue()) s.dureeIntro = *intro;
}

std::optional<int> PreferencesGeneralPage::IntroValue() const {
  bool ok = false;
  // toInt fails on empty text, so an empty box gives nullopt. The validator admits up to six
  // digits, and the range test bounds them: "75" parses but is above 60, and "0" is below 1.
  const int value = intro_->text().trimmed().toInt(&ok);
  if (!ok || value < kIntroMinimum || value > kIntroMaximum) return std::nullopt;
  return value;
}

}  // namespace kv::dialogs
