#include "player/ui/front_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv::ui {

FrontButton::FrontButton(CommandTable& commands, int id, const QImage& sheet, QRect source, QWidget* parent)
    : QWidget(parent), action_(commands, id), sheet_(sheet), source_(source) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(source.size());
  repeat_.setInterval(100);
  connect(&repeat_, &QTimer::timeout, this, &FrontButton::Tick);
}

void FrontButton::SetDown(bool down) {
  if (down_ == down) return;
  down_ = down;
  update();
}

void FrontButton::SetSheet(const QImage& sheet) {
  sheet_ = sheet;
  update();
}

void FrontButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!down_) {
    painter.drawImage(QPoint(0, 0), sheet_, source_);
    return;
  }
  // Pressed in: the same pixels one to the right and down, a dark edge along the inner top and left.
  painter.drawImage(QPoint(0, 0), sheet_, source_);
  painter.drawImage(QPoint(1, 1), sheet_, source_.adjusted(0, 0, -1, -1));
  painter.setPen(QColor(16, 16, 16));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
}

void FrontButton::StartHolding() {
  SetDown(true);
  if (action_.Kind() == ButtonKind::Repeat) repeat_.start();
  // A menu button stays down while its menu shows; the window lets it up when the menu closes.
  action_.Press();
}

void FrontButton::StopHolding() {
  repeat_.stop();
}

void FrontButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();  // the panel's menus
    return;
  }
  StartHolding();
}

void FrontButton::mouseMoveEvent(QMouseEvent* event) {
  if (!action_.Held() || action_.Kind() != ButtonKind::Click) return;
  SetDown(rect().contains(event->position().toPoint()));
}

void FrontButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  StopHolding();
  const bool inside = rect().contains(event->position().toPoint());
  if (action_.Kind() != ButtonKind::Menu) SetDown(false);
  // The window deletes buttons it replaces later (deleteLater), so a command that switches the
  // window's mode from here leaves this button alive until the event loop.
  action_.Release(inside);
}

void FrontButton::Tick() { action_.Tick(); }

void FrontButton::LetGo() {
  StopHolding();
  if (action_.Kind() != ButtonKind::Menu) SetDown(false);
  action_.Release(false);
}

}  // namespace kv::ui
