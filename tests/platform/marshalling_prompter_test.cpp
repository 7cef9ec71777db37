// The marshalling prompter against a fake dispatcher: a queue that the test's own thread runs as
// the user-interface thread, as a Qt event loop would.

#include "platform/marshalling_prompter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_prompter.h"
#include "tests/support/queue_dispatcher.h"

namespace kv::platform {
namespace {

using namespace std::chrono_literals;
using Choice = Prompter::Choice;
using Kind = test::FakePrompter::Kind;
using test::QueueDispatcher;

// One prompter call and the answer it gave, as text.
using PromptCall = std::function<std::string(Prompter&)>;

std::string ChoiceName(Choice c) {
  switch (c) {
    case Choice::Abort: return "Abort";
    case Choice::Retry: return "Retry";
    case Choice::Ignore: return "Ignore";
  }
  return "?";
}

PromptCall AskCall(int id) {
  return [id](Prompter& p) { return std::string(p.Ask(id, "question " + std::to_string(id)) ? "Yes" : "No"); };
}
PromptCall ChoiceCall(int id) {
  return [id](Prompter& p) { return ChoiceName(p.AskRetryIgnoreAbort(id, "file error")); };
}
PromptCall InformCall(int id) {
  return [id](Prompter& p) {
    p.Inform(id, "note");
    return std::string("shown");
  };
}
PromptCall ErrorCall(int id) {
  return [id](Prompter& p) {
    p.Error(id, "failure");
    return std::string("shown");
  };
}

// A worker making one call; its answer, once it has one.
class WorkerCall {
 public:
  WorkerCall(Prompter& prompter, PromptCall call)
      : answer_(std::async(std::launch::async, [&prompter, call] { return call(prompter); })) {}
  bool Returned() { return answer_.wait_for(0s) == std::future_status::ready; }
  // The answer, or "(still waiting)" after ten seconds (the test then fails instead of hanging).
  std::string Answer() {
    if (answer_.wait_for(10s) != std::future_status::ready) return "(still waiting)";
    return answer_.get();
  }

 private:
  std::future<std::string> answer_;
};

TEST(MarshallingPrompterTest, WorkerCallsAreAnsweredOnTheUiThread) {
  struct Case {
    const char* what;
    PromptCall call;
    bool yes;
    Choice choice;
    Kind kind;
    std::string text;
    std::string answer;
  };
  const Case cases[] = {
      {"question answered yes", AskCall(103), true, Choice::Retry, Kind::Ask, "question 103", "Yes"},
      {"question answered no", AskCall(103), false, Choice::Retry, Kind::Ask, "question 103", "No"},
      {"file error: retry", ChoiceCall(7), true, Choice::Retry, Kind::FileError, "file error", "Retry"},
      {"file error: ignore", ChoiceCall(7), true, Choice::Ignore, Kind::FileError, "file error", "Ignore"},
      {"file error: abort", ChoiceCall(7), true, Choice::Abort, Kind::FileError, "file error", "Abort"},
      {"information", InformCall(105), true, Choice::Retry, Kind::Inform, "note", "shown"},
      {"error", ErrorCall(52), true, Choice::Retry, Kind::Error, "failure", "shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakePrompter window;  // the window's prompter
    window.answer = c.yes;
    window.fileErrorAnswer = c.choice;
    QueueDispatcher ui;
    MarshallingPrompter prompter(window, ui);

    WorkerCall worker(prompter, c.call);
    ASSERT_TRUE(ui.WaitForPending(1));
    // Posted, not asked: the worker waits for the user-interface thread.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(worker.Returned());
    EXPECT_TRUE(window.Calls().empty());

    ui.RunPending();
    EXPECT_EQ(worker.Answer(), c.answer);
    const auto records = window.Calls();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, c.kind);
    EXPECT_EQ(records[0].text, c.text);
    EXPECT_EQ(records[0].thread, std::this_thread::get_id());
    EXPECT_EQ(ui.Pending(), 0u);
  }
}

// Answers go back to the worker that asked, whatever the order the questions are answered in.
TEST(MarshallingPrompterTest, SeveralWorkersEachGetTheirOwnAnswer) {
  test::FakePrompter window;  // the window's prompter
  QueueDispatcher ui;
  MarshallingPrompter prompter(window, ui);
  // The answer depends on the question: odd numbers are answered Yes.
  window.whileAsking = [&](int id) { window.answer = id % 2 == 1; };

  std::vector<std::unique_ptr<WorkerCall>> workers;
  for (int id = 1; id <= 6; ++id) {
    workers.push_back(std::make_unique<WorkerCall>(prompter, AskCall(id)));
    ASSERT_TRUE(ui.WaitForPending(static_cast<std::size_t>(id)));
  }
  ui.RunPending();
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(workers[id - 1]->Answer(), id % 2 == 1 ? "Yes" : "No") << id;
  EXPECT_EQ(window.Calls().size(), 6u);
}

// The user-interface thread asks directly: nothing is queued, so a queue nobody else runs is no deadlock.
TEST(MarshallingPrompterTest, CallOnTheUiThreadAsksDirectly) {
  test::FakePrompter window;  // the window's prompter
  window.answer = true;
  window.fileErrorAnswer = Choice::Ignore;
  QueueDispatcher ui;
  MarshallingPrompter prompter(window, ui);
  // Should a call wait for the queue after all, this ends the wait (with No / Abort) after ten seconds.
  std::promise<void> finished;
  std::thread watchdog([&prompter, done = finished.get_future()] {
    if (done.wait_for(10s) != std::future_status::ready) prompter.Shutdown();
  });

  EXPECT_TRUE(prompter.Ask(1, "q"));
  EXPECT_EQ(prompter.AskRetryIgnoreAbort(2, "e"), Choice::Ignore);
  prompter.Inform(3, "i");
  prompter.Error(4, "x");
  finished.set_value();
  watchdog.join();
  EXPECT_EQ(ui.Pending(), 0u);
  const auto records = window.Calls();
  ASSERT_EQ(records.size(), 4u);
  for (const auto& r : records) EXPECT_EQ(r.thread, std::this_thread::get_id()) << static_cast<int>(r.kind);
}

// A question asked while another one is open (a modal box runs the event loop) is answered too:
// no lock is held while the user answers.
TEST(MarshallingPrompterTest, QuestionAnsweredWhileAnotherIsOpen) {
  test::FakePrompter window;  // the window's prompter
  QueueDispatcher ui;
  MarshallingPrompter prompter(window, ui);
  window.fileErrorAnswer = Choice::Retry;
  std::unique_ptr<WorkerCall> second;
  window.whileAsking = [&](int id) {
    if (id != 1) return;
    second = std::make_unique<WorkerCall>(prompter, ChoiceCall(2));
    ASSERT_TRUE(ui.WaitForPending(1));
    ui.RunPending();  // the nested loop answers the second worker
    EXPECT_EQ(second->Answer(), "Retry");
  };
  WorkerCall first(prompter, AskCall(1));
  ASSERT_TRUE(ui.WaitForPending(1));
  ui.RunPending();
  EXPECT_EQ(first.Answer(), "Yes");
  ASSERT_TRUE(second);
  EXPECT_EQ(window.Calls().size(), 2u);
}

// Shutdown while questions wait: the workers get No / Abort / return, the questions still queued
// never reach the window (not even after the prompter is gone), and later calls return at once.
TEST(MarshallingPrompterTest, ShutdownReleasesWaitingWorkers) {
  test::FakePrompter window;  // the window's prompter
  QueueDispatcher ui;
  auto prompter = std::make_unique<MarshallingPrompter>(window, ui);

  WorkerCall ask(*prompter, AskCall(1));
  WorkerCall choose(*prompter, ChoiceCall(2));
  WorkerCall inform(*prompter, InformCall(3));
  ASSERT_TRUE(ui.WaitForPending(3));
  prompter->Shutdown();
  EXPECT_TRUE(prompter->IsShutDown());
  EXPECT_EQ(ask.Answer(), "No");
  EXPECT_EQ(choose.Answer(), "Abort");
  EXPECT_EQ(inform.Answer(), "shown");

  WorkerCall later(*prompter, AskCall(4));
  EXPECT_EQ(later.Answer(), "No");
  EXPECT_FALSE(prompter->Ask(5, "on the user-interface thread"));
  EXPECT_EQ(ui.Pending(), 3u);

  prompter.reset();
  ui.RunPending();
  EXPECT_TRUE(window.Calls().empty());
}

// A window of the caller's own (a choice list) asked for a worker: it runs on the user-interface
// thread and its text comes back; once shut down the worker gets an empty text and nothing runs.
TEST(MarshallingPrompterTest, AskTextRunsTheCallersWindowOnTheUiThread) {
  test::FakePrompter window;
  QueueDispatcher ui;
  MarshallingPrompter prompter(window, ui);
  std::thread::id ranOn;
  const auto choose = [&] {
    return std::async(std::launch::async, [&] {
      return prompter.AskText([&] {
        ranOn = std::this_thread::get_id();
        return std::string("rock 1a000002 Second");
      });
    });
  };
  auto answer = choose();
  ASSERT_TRUE(ui.WaitForPending(1));
  EXPECT_EQ(answer.wait_for(50ms), std::future_status::timeout);  // the worker waits for the window
  ui.RunPending();
  ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(answer.get(), "rock 1a000002 Second");
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  auto waiting = choose();
  ASSERT_TRUE(ui.WaitForPending(1));
  ranOn = {};
  prompter.Shutdown();
  ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), "");
  ui.RunPending();
  EXPECT_EQ(ranOn, std::thread::id());
  EXPECT_EQ(choose().get(), "");
  EXPECT_EQ(ui.Pending(), 0u);
}

// A dispatcher that drops a question without running it (its window is gone) releases the worker.
TEST(MarshallingPrompterTest, DroppedQuestionReleasesTheWorker) {
  test::FakePrompter window;  // the window's prompter
  QueueDispatcher ui;
  MarshallingPrompter prompter(window, ui);
  WorkerCall ask(prompter, AskCall(1));
  WorkerCall choose(prompter, ChoiceCall(2));
  ASSERT_TRUE(ui.WaitForPending(2));
  ui.DropPending();
  EXPECT_EQ(ask.Answer(), "No");
  EXPECT_EQ(choose.Answer(), "Abort");
  EXPECT_TRUE(window.Calls().empty());
  EXPECT_FALSE(prompter.IsShutDown());  // only those questions are lost
  prompter.Shutdown();  // should a worker still wait (a failure above), the test ends instead of hanging
}

// The terminal's dispatcher runs a call at once, on the calling thread.
TEST(MarshallingPrompterTest, DispatcherThatRunsAtOnce) {
  class ImmediateDispatcher : public Dispatcher {
   public:
    void Post(std::function<void()> fn) override { fn(); }
  };
  test::FakePrompter window;  // the window's prompter
  window.answer = false;
  ImmediateDispatcher now;
  MarshallingPrompter prompter(window, now);
  std::thread::id workerThread;
  std::string answer;
  std::thread worker([&] {
    workerThread = std::this_thread::get_id();
    answer = AskCall(9)(prompter);
  });
  worker.join();
  EXPECT_EQ(answer, "No");
  const auto records = window.Calls();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].thread, workerThread);
}

}  // namespace
}  // namespace kv::platform
