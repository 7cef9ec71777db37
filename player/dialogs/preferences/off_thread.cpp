#include "player/dialogs/preferences/off_thread.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>

#include "platform/worker.h"

namespace kv::dialogs {

void RunOffUiThread(QWidget& busy, const std::function<void(const std::atomic<bool>& abort)>& work) {
  platform::WorkerBlock block;
  platform::WorkerThread thread;
  QEventLoop loop;
  const bool wasEnabled = busy.isEnabled();
  busy.setEnabled(false);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  thread.Start(
      block,
      [&work, &loop](platform::WorkerBlock& b) {
        work(b.cancel);
        // Queued: runs in the loop below (also when it has not started yet).
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
      },
      platform::ThreadPriority::Normal);
  loop.exec();
  // The loop also ends when the program quits: the work is stopped then.
  if (!block.done.load()) block.cancel = true;
  thread.Join();
  QGuiApplication::restoreOverrideCursor();
  busy.setEnabled(wasEnabled);
}

}  // namespace kv::dialogs
