/*
 * Hands functions to the user-interface thread as queued calls on a target object.
 */
#include "player/ui/qt_dispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kv::ui {

QtDispatcher::QtDispatcher(QObject* target) : target_(target ? target : QCoreApplication::instance()) {}

void QtDispatcher::Post(std::function<void()> fn) {
  // An empty function or a missing target is dropped.
  if (!target_ || !fn) return;
  QMetaObject::invokeMethod(target_, std::move(fn), Qt::QueuedConnection);
}

}  // namespace kv::ui
