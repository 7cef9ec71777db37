#pragma once
// The pop-up palette of the colour chooser button: the 40 named colours in rows of eight (each
// named by its tooltip) and one wide "Custom..." button under them. It only reports: the colour
// under the mouse or the keyboard's mark, the colour chosen, "Custom..." pressed, or the pop-up
// gone without a choice (Escape, a click outside). The button decides what follows.
//
// Keys: the arrows move the mark (past the last colour to "Custom..."), Enter or Space choose,
// Escape cancels. User-interface thread only.

#include <QColor>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QPushButton;

namespace kv::dialogs {

class ColourPopup final : public QWidget {
  Q_OBJECT

 public:
  // `current` is marked when it is one of the named colours.
  explicit ColourPopup(QColor current, QWidget* owner);

  // Places the pop-up under `anchor` (above it when the screen has no room below) and shows it.
  void ShowUnder(const QWidget& anchor);

  int CellCount() const { return static_cast<int>(cells_.size()); }
  QAbstractButton& Cell(int index) const { return *cells_[index]; }
  QPushButton& CustomButton() const { return *custom_; }
  // The marked entry: a colour's index, CellCount() for "Custom...", -1 for none.
  int Mark() const { return mark_; }

  void Choose(int index);
  void ChooseCustom();

 signals:
  void Hovered(QColor colour);
  void Chosen(QColor colour);
  void CustomRequested();
  void Cancelled();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetMark(int mark);
  void Finish();

  std::vector<QAbstractButton*> cells_;
  QPushButton* custom_;
  int mark_ = -1;
  bool finished_ = false;
};

}  // namespace kv::dialogs
