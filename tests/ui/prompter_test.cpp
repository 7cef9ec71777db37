/*
 * Tests QtPrompter and QtDispatcher. Answer arms WhenBoxShows before each blocking prompter call,
 * so the box is read and clicked from inside its own modal loop. Each call kind must show a set
 * icon and buttons, and the pressed button becomes the return value. The dispatcher tests check
 * that calls posted from another thread wait for the UI thread's event processing, and that calls
 * are dropped once their target is gone.
 */
#include "player/ui/qt_prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QThread>

#include <atomic>
#include <thread>

#include "player/ui/qt_dispatcher.h"
#include "tests/ui/qt_test_app.h"

namespace kv::ui {
namespace {

using test::App;
using test::WhenBoxShows;

struct Seen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString text;
  QString title;
};

// Answers the next box with `press` and remembers what it looked like.
void Answer(QMessageBox::StandardButton press, Seen& seen) {
  WhenBoxShows([press, &seen](QMessageBox& box) {
    // Everything is copied before the click, because clicking closes the box.
    seen = {box.icon(), box.standardButtons(), box.text(), box.windowTitle()};
    box.button(press)->click();
  });
}

TEST(QtPrompter, EachKindOfBoxHasItsIconAndButtons) {
  App();
  QtPrompter prompter;
  Seen seen;

  // The answer must be armed before Ask, because Ask does not return until the box is closed.
  Answer(QMessageBox::Yes, seen);
  EXPECT_TRUE(prompter.Ask(50, "Create it now?"));
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(seen.text, QStringLiteral("Create it now?"));
  EXPECT_EQ(seen.title, QStringLiteral("KV-CDPlayer 2.5"));

  Answer(QMessageBox::No, seen);
  EXPECT_FALSE(prompter.Ask(50, "Create it now?"));

  Answer(QMessageBox::Ok, seen);
  prompter.Inform(51, "No match found for this disc on the CDDB server.");
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  Answer(QMessageBox::Ok, seen);
  prompter.Error(52, "Error while connecting the CDDB server (caf\xE9.example).");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.text, QStringLiteral(u"Error while connecting the CDDB server (café.example)."));

  // Each of the three buttons must map to its own Choice, all under a Warning icon.
  const std::pair<QMessageBox::StandardButton, platform::Prompter::Choice> choices[] = {
      {QMessageBox::Abort, platform::Prompter::Choice::Abort},
      {QMessageBox::Retry, platform::Prompter::Choice::Retry},
      {QMessageBox::Ignore, platform::Prompter::Choice::Ignore},
  };
  for (const auto& [press, choice] : choices) {
    Answer(press, seen);
    EXPECT_EQ(prompter.AskRetryIgnoreAbort(0, "Cannot write the file."), choice);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
  }
}

TEST(QtDispatcher, PostedCallsRunLaterOnTheUserInterfaceThread) {
  QApplication& app = App();
  QtDispatcher dispatcher;
  std::atomic<int> ran{0};
  QThread* runOn = nullptr;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      dispatcher.Post([&] {
        runOn = QThread::currentThread();
        ++ran;
      });
  });
  // Joining first ensures all three Posts have been made before the counts are checked.
  worker.join();
  EXPECT_EQ(ran.load(), 0) << "nothing runs before the event loop does";
  QCoreApplication::processEvents();
  EXPECT_EQ(ran.load(), 3);
  EXPECT_EQ(runOn, app.thread());
}

TEST(QtDispatcher, CallsForAGoneTargetAreDropped) {
  App();
  int ran = 0;
  {
    // The target is destroyed at the closing brace, before processEvents, so the queued call finds
    // it gone.
    QObject target;
    QtDispatcher dispatcher(&target);
    dispatcher.Post([&] { ++ran; });
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace kv::ui
