#pragma once
// platform::Dispatcher for Qt: a queued call on a QObject of the user-interface thread (the
// application object unless told otherwise). Post() may be called from any thread while the target
// lives (workers end before the application object goes); the function runs later in the target's
// thread, and not at all when the target is destroyed before then.

#include "platform/prompter.h"

class QObject;

namespace kv::ui {

class QtDispatcher final : public platform::Dispatcher {
 public:
  // `target` nullptr means the application object (which must exist).
  explicit QtDispatcher(QObject* target = nullptr);
  void Post(std::function<void()> fn) override;

 private:
  QObject* target_;
};

}  // namespace kv::ui
