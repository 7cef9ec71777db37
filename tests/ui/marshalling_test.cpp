#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

#include "platform/marshalling_prompter.h"
#include "player/ui/qt_dispatcher.h"
#include "player/ui/qt_prompter.h"
#include "tests/ui/qt_test_app.h"

namespace kv::ui {
namespace {

// A worker asks; the question is posted through the Qt dispatcher, shown as a box on the
// user-interface thread, answered there, and the worker goes on with the answer.
TEST(MarshallingWithQt, AWorkersQuestionIsAnsweredOnTheUserInterfaceThread) {
  QApplication& app = test::App();
  QtPrompter boxes;
  QtDispatcher dispatcher;
  platform::MarshallingPrompter prompter(boxes, dispatcher);

  QThread* shownOn = nullptr;
  QString shownText;
  test::WhenBoxShows([&](QMessageBox& box) {
    shownOn = QThread::currentThread();
    shownText = box.text();
    box.button(QMessageBox::Yes)->click();
  });

  std::atomic<bool> answered{false};
  bool answer = false;
  std::thread::id askedFrom;
  QEventLoop loop;
  std::thread worker([&] {
    askedFrom = std::this_thread::get_id();
    answer = prompter.Ask(50, "Really stop the batch query?");
    answered = true;
    dispatcher.Post([&loop] { loop.quit(); });
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a hung worker fails, it does not hang the suite
  loop.exec();
  prompter.Shutdown();  // releases a worker still waiting, so the join cannot hang
  worker.join();

  ASSERT_TRUE(answered.load());
  EXPECT_TRUE(answer);
  EXPECT_EQ(shownOn, app.thread());
  EXPECT_NE(askedFrom, std::this_thread::get_id());
  EXPECT_EQ(shownText, QStringLiteral("Really stop the batch query?"));
}

TEST(MarshallingWithQt, AFileErrorChoiceComesBackToTheWorker) {
  test::App();
  QtPrompter boxes;
  QtDispatcher dispatcher;
  platform::MarshallingPrompter prompter(boxes, dispatcher);
  test::WhenBoxShows([](QMessageBox& box) { box.button(QMessageBox::Ignore)->click(); });

  platform::Prompter::Choice choice = platform::Prompter::Choice::Abort;
  QEventLoop loop;
  std::thread worker([&] {
    choice = prompter.AskRetryIgnoreAbort(0, "Cannot write Track01.wav");
    dispatcher.Post([&loop] { loop.quit(); });
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  prompter.Shutdown();  // releases a worker still waiting, so the join cannot hang
  worker.join();
  EXPECT_EQ(choice, platform::Prompter::Choice::Ignore);
}

}  // namespace
}  // namespace kv::ui
