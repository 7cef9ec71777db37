/*
 * Moves prompter calls from worker threads to the user-interface thread and blocks the worker
 * until an answer or a shutdown arrives. Marshal posts a function that holds a Ticket. The
 * PromptChannel is shared by this object and every ticket, and holds the mutex, the condition
 * variable and the shutdown flag. The answer lands in a Call that the waiting worker also holds,
 * so it stays readable after the ticket is gone. A ticket's destructor answers with the shutdown
 * answer, which releases a worker whose posted function was dropped without running.
 */
#include "platform/marshalling_prompter.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace kv::platform {

namespace detail {

struct PromptChannel {
  explicit PromptChannel(Prompter& t) : target(t) {}
  bool IsShutDown() {
    std::lock_guard<std::mutex> lock(mutex);
    return shutdown;
  }

  Prompter& target;
  std::mutex mutex;
  std::condition_variable changed;  // a call finished, or shutdown
  bool shutdown = false;            // guarded by mutex
};

}  // namespace detail

namespace {

using detail::PromptChannel;

// One question's answer, written once under the channel's mutex.
template <typename Answer>
struct Call {
  bool finished = false;
  Answer answer{};
};

// Travels with the posted question. When the question is never run (the dispatcher dropped it),
// its destruction releases the worker with the shutdown answer.
template <typename Answer>
class Ticket {
 public:
  Ticket(std::shared_ptr<PromptChannel> channel, Answer shutdownAnswer)
      : channel_(std::move(channel)), call_(std::make_shared<Call<Answer>>()), shutdownAnswer_(shutdownAnswer) {}
  // After a normal run Finish has already set the answer, so this call changes nothing.
  ~Ticket() { Finish(shutdownAnswer_); }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

  const std::shared_ptr<Call<Answer>>& call() const { return call_; }
  PromptChannel& channel() const { return *channel_; }
  Answer shutdownAnswer() const { return shutdownAnswer_; }

  // The first answer counts.
  void Finish(Answer answer) {
    {
      std::lock_guard<std::mutex> lock(channel_->mutex);
      // Checked under the mutex, so a run's answer and a destructor's answer never both count.
      if (call_->finished) return;
      call_->finished = true;
      call_->answer = answer;
    }
    // The notification comes after the mutex is released; the waiter re-checks its condition under
    // the lock.
    channel_->changed.notify_all();
  }

 private:
  std::shared_ptr<PromptChannel> channel_;
  std::shared_ptr<Call<Answer>> call_;
  Answer shutdownAnswer_;
};

}  // namespace

MarshallingPrompter::MarshallingPrompter(Prompter& target, Dispatcher& dispatcher)
    : MarshallingPrompter(target, dispatcher, std::this_thread::get_id()) {}

MarshallingPrompter::MarshallingPrompter(Prompter& target, Dispatcher& dispatcher,
                                         std::thread::id uiThread)
    : channel_(std::make_shared<PromptChannel>(target)), dispatcher_(dispatcher), uiThread_(uiThread) {}

MarshallingPrompter::~MarshallingPrompter() { Shutdown(); }

void MarshallingPrompter::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(channel_->mutex);
    channel_->shutdown = true;
  }
  channel_->changed.notify_all();
}

bool MarshallingPrompter::IsShutDown() const { return channel_->IsShutDown(); }

template <typename Answer, typename AskFn>
Answer MarshallingPrompter::Marshal(AskFn ask, Answer shutdownAnswer) {
  const std::shared_ptr<PromptChannel> channel = channel_;
  if (channel->IsShutDown()) return shutdownAnswer;
  // On the user-interface thread the wrapped prompter is called directly, since waiting there
  // would block the only thread that runs the queue.
  if (std::this_thread::get_id() == uiThread_) return ask(channel->target);

  auto ticket = std::make_shared<Ticket<Answer>>(channel, shutdownAnswer);
  const std::shared_ptr<Call<Answer>> call = ticket->call();
  // Only the posted function holds the ticket, so dropping it unblocks us.
  dispatcher_.Post([ticket = std::move(ticket), ask = std::move(ask)] {
    PromptChannel& posted = ticket->channel();
    // Shutdown is checked again when the function runs, so a question queued before Shutdown is
    // not shown after its worker was released.
    ticket->Finish(posted.IsShutDown() ? ticket->shutdownAnswer() : ask(posted.target));
  });

  std::unique_lock<std::mutex> lock(channel->mutex);
  // With a dispatcher that runs the function inside Post, finished is already true here and the
  // wait returns at once.
  channel->changed.wait(lock, [&] { return call->finished || channel->shutdown; });
  // A worker released by shutdown gets the shutdown answer, even if its question runs later.
  return call->finished ? call->answer : shutdownAnswer;
}

bool MarshallingPrompter::Ask(int stringId, const std::string& text) {
  // The text is copied: a released worker may return while its question still waits in the queue.
  return Marshal([stringId, text](Prompter& p) { return p.Ask(stringId, text); }, false);
}

void MarshallingPrompter::Inform(int stringId, const std::string& text) {
  Marshal(
      [stringId, text](Prompter& p) {
        p.Inform(stringId, text);
        // The true only gives Marshal an answer type; the result is dropped, and a shutdown
        // returns just the same.
        return true;
      },
      false);
}

void MarshallingPrompter::Error(int stringId, const std::string& text) {
  Marshal(
      [stringId, text](Prompter& p) {
        p.Error(stringId, text);
        return true;
      },
      false);
}

Prompter::Choice MarshallingPrompter::AskRetryIgnoreAbort(int stringId, const std::string& text) {
  return Marshal([stringId, text](Prompter& p) { return p.AskRetryIgnoreAbort(stringId, text); },
                 Choice::Abort);
}

std::string MarshallingPrompter::AskText(std::function<std::string()> ask) {
  // The wrapped prompter is not used here; the caller's function is itself the question.
  return Marshal([ask = std::move(ask)](Prompter&) { return ask(); }, std::string());
}

}  // namespace kv::platform
