/*
 * Draws and drives the skinned layout's push button. The constructor places the widget at its
 * DrawnButton rectangle. paintEvent copies the normal or pressed sprite out of the shared sheet
 * and draws the label three times in shifted colours. The mouse handlers keep pressed_ in step
 * with the pointer while the left button is held, and call send_ with the button's id only when
 * the button is released inside.
 */
#include "install/ui/my_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "install/ui/installer_cursors.h"

namespace kv::install::ui {

MyButton::MyButton(QWidget* parent, const DrawnButton& place, const QImage& sheet, const QString& label,
                   const QFont& font, std::function<void(int)> send, std::function<bool()> busy)
    : QWidget(parent), place_(place), sheet_(sheet), label_(label), font_(font), send_(std::move(send)),
      busy_(std::move(busy)) {
  setGeometry(place.rect());
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  UpdateCursor();
}

// For a label at (10,20), the passes land at (10,19), (12,21) and (11,20). When pressed, every
// pass shifts two pixels right and down: (12,21), (14,23) and (13,22).
std::array<MyButton::LabelPass, 3> MyButton::LabelPasses(const QRect& label, bool pressed) {
  // Navy one pixel up (and down-right by two more when pressed), then bright blue two pixels
  // down-right of it, then white one pixel back up-left: a label set into the cap.
  const QRect first = label.translated(0, -1).translated(pressed ? QPoint(2, 2) : QPoint());
  const QRect second = first.translated(2, 2);
  const QRect third = second.translated(-1, -1);
  return {{{QColor(0, 0, 128), first}, {QColor(70, 110, 255), second}, {QColor(255, 255, 255), third}}};
}

void MyButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The source rectangle is the pressed or the normal sprite's corner, taken with the size of the
  // button.
  p.drawImage(QPoint(0, 0), sheet_, QRect(pressed_ ? place_.pressedSprite : place_.normalSprite, place_.size));
  if (label_.isEmpty()) return;
  p.setFont(font_);
  const int align = Qt::AlignVCenter | Qt::TextSingleLine |
                    (place_.align == LabelAlign::Centre  ? Qt::AlignHCenter
                     : place_.align == LabelAlign::Left ? Qt::AlignLeft
                                                        : Qt::AlignRight);
  for (const LabelPass& pass : LabelPasses(place_.label, pressed_)) {
    p.setPen(pass.colour);
    p.drawText(pass.rect, align, label_);
  }
}

void MyButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A widget that is pressed has the mouse until the button is released.
  tracking_ = true;
  pressed_ = true;
  update();
}

void MyButton::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking_) return;
  const bool inside = rect().contains(event->position().toPoint());
  // Dragging out shows the normal sprite and coming back shows the pressed one. The widget
  // repaints only when the state changes.
  if (inside != pressed_) {
    pressed_ = inside;
    update();
  }
}

void MyButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !tracking_) return;
  tracking_ = false;
  const bool inside = rect().contains(event->position().toPoint());
  // pressed_ is cleared before sending, so the repaint shows the normal sprite even if the request
  // changes the page.
  pressed_ = false;
  update();
  if (inside && send_) send_(place_.id);
}

void MyButton::enterEvent(QEnterEvent*) { UpdateCursor(); }

// An empty busy_ counts as not busy.
void MyButton::UpdateCursor() { setCursor(CursorFor(busy_ && busy_(), /*overHotSpot=*/true)); }

}  // namespace kv::install::ui
