#pragma once
// The player's main window, as far as this stage goes: a frameless window in the panel's rounded
// shape showing the front panel with its display, the 100 ms timer that ticks the engine and then
// the display, and the panel acting as the caption (dragging it moves the window). Buttons, menus
// and the window modes build on it. User-interface thread only.

#include <QTimer>
#include <QWidget>

#include <functional>

#include "player/ui/panel_widget.h"
#include "player/ui/qt_player_view.h"

namespace kv::ui {

class PlayerWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit PlayerWindow(QWidget* parent = nullptr);

  PanelWidget& Panel() { return *panel_; }
  QtPlayerView& View() { return view_; }

  // Starts the 100 ms timer: `engineTick` first, then the display's own tick.
  void Start(std::function<void()> engineTick);
  // One timer tick (tests drive it directly).
  void Tick();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PanelWidget* panel_;
  QtPlayerView view_;
  QTimer timer_;
  std::function<void()> engineTick_;
  bool ticking_ = false;
};

}  // namespace kv::ui
