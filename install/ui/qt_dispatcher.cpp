/*
 * Posts functions to the target's event loop as queued calls; a null target or an empty function
 * is dropped.
 */
#include "install/ui/qt_dispatcher.h"

#include <QMetaObject>
#include <QObject>

namespace kv::install::ui {

void QtDispatcher::Post(std::function<void()> fn) {
  if (target_ && fn) QMetaObject::invokeMethod(target_, std::move(fn), Qt::QueuedConnection);
}

}  // namespace kv::install::ui
