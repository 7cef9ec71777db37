#pragma once
// "Welcome - Tip of the day": a greeting, one tip of the day (the next one each time the window
// opens, and on "Next Tip"), and the check box "Do not display in the future". The caller stores
// what it returns ("IndexOfTheTip", "ShowBienvenue"). User-interface thread only.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>

namespace kv::dialogs {

class WelcomeDialog final : public QDialog {
  Q_OBJECT

 public:
  // `tipIndex`: "IndexOfTheTip", the tip to show first; `showAtStart`: "ShowBienvenue".
  WelcomeDialog(int tipIndex, bool showAtStart, QWidget* parent = nullptr);

  // The tip to show the next time ("IndexOfTheTip"): the one after the last tip shown.
  int NextTipIndex() const;
  // "ShowBienvenue" as the check box leaves it.
  bool ShowAtStart() const { return !dontShow_->isChecked(); }
  // The tip shown now.
  int ShownTip() const { return shown_; }
  QString ShownTipText() const { return tip_->text(); }

 public slots:
  void ShowNextTip();

 private:
  void ShowTip(int index);
  int shown_ = 0;
  QLabel* tip_;
  QCheckBox* dontShow_;
};

}  // namespace kv::dialogs
