#include "player/dialogs/startup/splash_window.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace kv::dialogs {

SplashWindow::SplashWindow(const QImage& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(picture.size() == QSize(kWidth, kHeight) ? picture : QImage()) {
  setObjectName(QStringLiteral("splash"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel: no background is needed
  setCursor(Qt::ArrowCursor);
  setFixedSize(kWidth, kHeight);
  qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow() { qApp->removeEventFilter(this); }

QRect SplashWindow::PlaceOn(const QRect& screen) {
  return QRect(screen.x() + (screen.width() - kWidth) / 2, screen.y() + (screen.height() - kHeight) / 2, kWidth,
               kHeight);
}

void SplashWindow::ShowNow() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(PlaceOn(screen->geometry()));
  show();
  repaint();
  // Let the window system map it and take the first frame before the long work starts.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull())
    painter.fillRect(rect(), QColor(192, 192, 192));
  else
    painter.drawImage(0, 0, picture_);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  // A window of the program that shows while the splash is up (a question, a message, the
  // player window itself) would be covered by it: the splash goes first.
  if (event->type() == QEvent::Show && watched != this) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->isWindow() && !widget->testAttribute(Qt::WA_DontShowOnScreen)) {
      qApp->removeEventFilter(this);
      close();
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kv::dialogs
