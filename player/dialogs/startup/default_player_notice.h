#pragma once
// The "Default CD Player" notice: says that another program plays audio discs, offers a button that
// makes this player the default CD player, and the check box "Do not display this message in the
// future". The button runs `makeDefault` (the application layer's change, which also tells the
// user how it went) and closes the notice. User-interface thread only.

#include <QCheckBox>
#include <QDialog>

#include <functional>

namespace kv::dialogs {

class DefaultPlayerNotice final : public QDialog {
  Q_OBJECT

 public:
  explicit DefaultPlayerNotice(std::function<void()> makeDefault, QWidget* parent = nullptr);

  // "ShowWarning" as the check box leaves it.
  bool ShowAgain() const { return !dontShow_->isChecked(); }
  // Whether the button was used.
  bool MadeDefault() const { return madeDefault_; }

 private:
  std::function<void()> makeDefault_;
  QCheckBox* dontShow_;
  bool madeDefault_ = false;
};

}  // namespace kv::dialogs
