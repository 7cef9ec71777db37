#pragma once
// Answers the next modal dialog of a type from the event loop, as a person would once it shows (the
// test's own call is still inside the dialog's exec()).

#include <QApplication>
#include <QTimer>

#include <functional>

#include "tests/ui/qt_test_app.h"

namespace kv::test {

template <typename T>
void WhenShown(std::function<void(T&)> act) {
  auto* timer = new QTimer(&ui::test::App());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*dialog);
    }
  });
  timer->start();
}

}  // namespace kv::test
