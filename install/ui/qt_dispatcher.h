#pragma once
// platform::Dispatcher for Qt: a queued call on a QObject of the user-interface thread. Post()
// may be called from any thread while the target lives; the function runs later in the target's
// thread, and not at all when the target is destroyed first (a MarshallingPrompter then releases
// the worker that waits for it).

#include "platform/prompter.h"

class QObject;

namespace kv::install::ui {

class QtDispatcher final : public platform::Dispatcher {
 public:
  explicit QtDispatcher(QObject* target) : target_(target) {}
  void Post(std::function<void()> fn) override;

 private:
  QObject* target_;
};

}  // namespace kv::install::ui
