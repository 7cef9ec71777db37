#pragma once
// One front-panel button: a child of the panel that shows the panel's own pixels under it (taken
// from the sprite sheet), pressed in by one pixel with a dark inner edge while down, and drives its
// ButtonAction with the primary mouse button. It takes no focus. A repeating button counts its own
// 100 ms ticks while held (Tick() is public so tests inject them). User-interface thread only.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "player/ui/button_action.h"

namespace kv::ui {

class FrontButton final : public QWidget {
  Q_OBJECT

 public:
  // `source`: the button's rectangle on the sheet (its place on the panel picture).
  FrontButton(CommandTable& commands, int id, const QImage& sheet, QRect source, QWidget* parent);

  int Id() const { return action_.Id(); }
  ButtonAction& Action() { return action_; }
  bool Down() const { return down_; }
  void SetDown(bool down);
  void SetSheet(const QImage& sheet);
  // One 100 ms tick of a held repeating button.
  void Tick();
  // Lets go of a button held with the mouse without running a click (its repeat ends as at a
  // release): for a button about to be replaced while the mouse still holds it.
  void LetGo();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void StartHolding();
  void StopHolding();

  ButtonAction action_;
  QImage sheet_;
  QRect source_;
  bool down_ = false;
  QTimer repeat_;
};

}  // namespace kv::ui
