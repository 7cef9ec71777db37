// The window's mouse and close handling: the caption hot spots (system menu, minimise, close),
// dragging the skinned window by any other point, the cursors, and closing during copying.
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include "install/ui/installer_cursors.h"
#include "install/ui/installer_text.h"
#include "install/ui/installer_window.h"
#include "install/ui/my_button.h"
#include "install/ui/page_texts.h"

namespace kv::install::ui {

void InstallerWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const HotSpot spot = HotSpotAt(at);
  if (event->button() == Qt::RightButton) {
    if (spot == HotSpot::SystemMenu) ShowSystemMenu();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  switch (spot) {
    case HotSpot::SystemMenu:
      // Opened once no second click makes it a double click (which closes).
      systemMenuDelay_.start(QApplication::doubleClickInterval());
      return;
    case HotSpot::Minimise: showMinimized(); return;
    case HotSpot::Close: close(); return;
    case HotSpot::None: break;
  }
  // Anywhere else the skinned window is its own caption.
  if (layout_ == Layout::Skinned && windowHandle()) windowHandle()->startSystemMove();
}

void InstallerWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && HotSpotAt(event->position().toPoint()) == HotSpot::SystemMenu) {
    systemMenuDelay_.stop();
    close();
  }
}

void InstallerWindow::mouseMoveEvent(QMouseEvent* event) {
  lastMouse_ = event->position().toPoint();
  setCursor(CursorFor(Busy(), HotSpotAt(lastMouse_) != HotSpot::None));
}

void InstallerWindow::UpdateCursors() {
  setCursor(CursorFor(Busy(), HotSpotAt(lastMouse_) != HotSpot::None));
  for (const QPointer<QWidget>& control : controls_)
    if (auto* button = dynamic_cast<MyButton*>(control.data())) button->UpdateCursor();
}

void InstallerWindow::ShowSystemMenu() {
  // Without a size or full-screen command: the window has one size.
  QMenu menu(this);
  QAction* minimise = menu.addAction(ToQt(texts::kMinimise));
  menu.addSeparator();
  QAction* close = menu.addAction(ToQt(texts::kClose));
  close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  QAction* chosen = menu.exec(mapToGlobal(QPoint(0, 0)) - (geometry().topLeft() - frameGeometry().topLeft()) +
                              kSystemMenuOffset);
  if (chosen == minimise) showMinimized();
  if (chosen == close) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void InstallerWindow::closeEvent(QCloseEvent* event) {
  const InstallState s = state();
  const bool running = s == InstallState::CopyingPayload || s == InstallState::Extracting;
  if (!running || closeAfterAbort_) {
    systemMenuDelay_.stop();
    event->accept();
    return;
  }
  // Closing while files are copied is the abort question: on Yes the worker stops, the window
  // waits for it on its timer, and closes on the failure page (the rollback runs as it goes).
  event->ignore();
  if (questionOpen_ || closeRequested_) return;
  closeRequested_ = true;
  PostRequest(kRequestAbortQuestion);
}

}  // namespace kv::install::ui
