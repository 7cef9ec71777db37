// The print command's workers under the progress dialog, on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <thread>

#include "player/dialogs/progress_runner.h"
#include "player/ui/progress_dialog.h"
#include "tests/support/fake_prompter.h"

namespace kv::dialogs {
namespace {

// What the dialog showed while its worker was half-way, seen from the user-interface thread.
struct Seen {
  QString title, text;
  int percent = -1;
};

// Runs `runner` on a worker that reaches disc 2 of 4 and then waits for the cancel flag, and
// presses Cancel once the dialog shows the half-way mark.
Seen RunAndCancelHalfWay(const WorkerRunner& runner, const char* title, const char* text,
                         platform::WorkerBlock& block) {
  Seen seen;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<ui::ProgressDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->Poll();
    auto* bar = dialog->findChild<QProgressBar*>();
    if (!bar || bar->maximum() <= 0 || bar->value() <= 0) return;
    seen.title = dialog->windowTitle();
    seen.text = dialog->findChild<QLabel*>()->text();
    seen.percent = bar->value() * 100 / bar->maximum();
    watch.stop();
    dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  });
  watch.start();
  runner(QString::fromLatin1(title), QString::fromLatin1(text),
         [](platform::WorkerBlock& b) {
           b.total.store(4);
           b.progress.store(2);
           while (!b.cancel.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
           b.result.store(7);
         },
         block);
  return seen;
}

TEST(ProgressRunnerTest, TheDialogShowsTheWorkerAndItsCancelStopsIt) {
  struct Case {
    const char* title;
    const char* text;
  } cases[] = {
      {"Printing Report...", "Please wait while the report is printing..."},
      {kSearchingTitle, kSearchingText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::FakePrompter prompter;
    platform::WorkerBlock block;
    const Seen seen = RunAndCancelHalfWay(ProgressDialogRunner(prompter), c.title, c.text, block);
    EXPECT_EQ(seen.title, QString::fromLatin1(c.title));
    EXPECT_EQ(seen.text, QString::fromLatin1(c.text));
    EXPECT_EQ(seen.percent, 50);  // disc 2 of 4
    EXPECT_TRUE(block.cancel.load());
    EXPECT_TRUE(block.done.load());  // the runner returns only once the worker has ended
    EXPECT_EQ(block.result.load(), 7);
    EXPECT_TRUE(prompter.Texts(test::FakePrompter::Kind::Ask).empty());  // Cancel asks nothing
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
}  // namespace kv::dialogs
