#pragma once
// A Prompter that any thread may call: a question from a worker is posted to the user-interface
// thread through the Dispatcher, asked there on the wrapped prompter, and the worker waits for the
// answer. A call made on the user-interface thread itself asks the wrapped prompter directly (it
// must not wait for a queue that only it can run). Inform and Error wait too, until the message has
// been shown, so a worker's messages come in order and it does not run ahead of the user.
//
// Shutting down: once Shutdown has been called, or when the dispatcher drops a posted question
// without running it (its queue is gone), the waiting worker is released with the shutdown answer,
// and every later call gets that answer at once without reaching the wrapped prompter:
//   Ask -> false (No), AskRetryIgnoreAbort -> Abort, AskText -> empty, Inform and Error -> return.
// So a worker stops what it was asking about instead of going on with a guess, and the window can
// call Shutdown and then join its workers without a deadlock.
//
// Thread rules: the user-interface thread is the thread that constructs the object (or the one
// given). Ask/Inform/Error/AskRetryIgnoreAbort may be called from any thread. The wrapped prompter
// is only ever called on the user-interface thread (or inside Dispatcher::Post, for a dispatcher
// that runs the function at once). Shutdown may be called from any thread. The wrapped prompter
// and the dispatcher must outlive this object; this object must outlive every call into it (join
// the workers before destroying it; Shutdown first releases those that wait). Posted questions
// that run after this object is gone do nothing.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/prompter.h"

namespace kv::platform {

namespace detail {
struct PromptChannel;
}

class MarshallingPrompter final : public Prompter {
 public:
  // The calling thread is the user-interface thread.
  MarshallingPrompter(Prompter& target, Dispatcher& dispatcher);
  MarshallingPrompter(Prompter& target, Dispatcher& dispatcher, std::thread::id uiThread);
  ~MarshallingPrompter() override;
  MarshallingPrompter(const MarshallingPrompter&) = delete;
  MarshallingPrompter& operator=(const MarshallingPrompter&) = delete;

  bool Ask(int stringId, const std::string& text) override;
  void Inform(int stringId, const std::string& text) override;
  void Error(int stringId, const std::string& text) override;
  Choice AskRetryIgnoreAbort(int stringId, const std::string& text) override;
  // A question of the caller's own window (a choice among close matches): `ask` runs on the
  // user-interface thread, the caller waits for its text. Shut down: an empty text, `ask` not run.
  // What `ask` refers to must outlive the posted question (or the object that posted it).
  std::string AskText(std::function<std::string()> ask);

  // Releases every waiting caller with the shutdown answer; later calls get it at once.
  void Shutdown();
  bool IsShutDown() const;

 private:
  template <typename Answer, typename AskFn>
  Answer Marshal(AskFn ask, Answer shutdownAnswer);

  // Shared with the posted questions, which may outlive this object.
  std::shared_ptr<detail::PromptChannel> channel_;
  Dispatcher& dispatcher_;
  std::thread::id uiThread_;
};

}  // namespace kv::platform
