#include "player/ui/player_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "player/ui/panel_look.h"

namespace kv::ui {

PlayerWindow::PlayerWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), panel_(new PanelWidget(this)), view_(*panel_) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(panel_);
  setMask(PanelShape(panel_->sizeHint()));
  timer_.setInterval(100);
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &PlayerWindow::Tick);
}

void PlayerWindow::Start(std::function<void()> engineTick) {
  engineTick_ = std::move(engineTick);
  timer_.start();
}

void PlayerWindow::Tick() {
  // A tick that arrives while the previous one still runs (a modal box inside it) is passed on.
  if (ticking_) return;
  ticking_ = true;
  if (engineTick_) engineTick_();
  view_.Tick();
  ticking_ = false;
}

void PlayerWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && windowHandle()) {
    windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace kv::ui
