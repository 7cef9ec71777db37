/*
 * Creates the process's single QApplication lazily on the offscreen platform, and polls for modal
 * message boxes to answer.
 */
#include "tests/ui/qt_test_app.h"

#include <QTimer>

#include <cstdlib>

namespace kv::ui::test {

QApplication& App() {
  // The lambda runs once, and setenv comes first so the platform choice is in place when
  // QApplication is built.
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // argc and argv are static because QApplication keeps referring to them for its whole life.
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

void WhenBoxShows(std::function<void(QMessageBox&)> answer) {
  auto* timer = new QTimer(&App());
  timer->setInterval(5);
  // The timer polls every 5 ms and stops and deletes itself before answering, so each call answers
  // one box only.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      answer(*box);
    }
  });
  timer->start();
}

}  // namespace kv::ui::test
