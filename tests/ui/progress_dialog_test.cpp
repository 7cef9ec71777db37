/*
 * Tests ProgressDialog running an operation's body against a WorkerBlock, with GatePrompter
 * answering the cancel question. Run returns the body's result: 0 when it counts to the end, 1
 * when it stops early. A Cancel click, or reject(), holds the worker at its gate while the
 * question is asked. A Yes answer sets the block's cancel flag, and a No answer releases the gate.
 * Ending the dialog's loop from outside sets cancel without asking.
 */
#include "player/ui/progress_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/string_table.h"
#include "tests/support/fake_prompter.h"
#include "tests/ui/qt_test_app.h"

namespace kv::ui {
namespace {

using namespace std::chrono_literals;

// Answers the cancel question (the tests' prompter), and checks that the worker stands still while it
// is asked.
struct GatePrompter final : kv::test::FakePrompter {
  // The callback measures the worker during the question: whether the gate is held, and how far
  // progress moves in a 60 ms wait.
  explicit GatePrompter(platform::WorkerBlock& block) {
    whileAsking = [this, &block](int) {
      heldWhileAsked = block.gate.IsHeld();
      const long long before = block.progress.load();
      std::this_thread::sleep_for(60ms);
      // The item under way when the gate closed may still end; no further one starts.
      stepsWhileAsked = block.progress.load() - before;
    };
  }
  std::vector<int> Asked() const {
    std::vector<int> ids;
    for (const Call& c : Calls())
      if (c.kind == Kind::Ask) ids.push_back(c.id);
    return ids;
  }
  bool heldWhileAsked = false;
  // The value stays -1 if no question was ever asked, so the Yes-path test can tell a missing
  // question from a frozen worker.
  long long stepsWhileAsked = -1;
};

// Counts to `items`, a millisecond an item, passing the gate between items.
ProgressDialog::Operation Counting(int items) {
  ProgressDialog::Operation op;
  op.title = QStringLiteral("Packing");
  op.cancelQuestion = 50;
  // The body checks ShouldStop only between items and writes result 1 there. At 1 ms an item, 5000
  // items take at least 5 s, so a cancel after 80 to 100 ms always lands mid-run.
  op.body = [items](platform::WorkerBlock& b) {
    b.total = items;
    for (int i = 0; i < items; ++i) {
      if (b.ShouldStop()) {
        b.result = 1;
        return;
      }
      std::this_thread::sleep_for(1ms);
      b.progress = i + 1;
    }
    b.SetStatus("Done \xE9t\xE9");
    b.result = 0;
  };
  return op;
}

void ClickCancelAfter(ProgressDialog& dialog, std::chrono::milliseconds delay) {
  // The single shot fires inside Run's event loop, which is the only place the click can take
  // effect.
  QTimer::singleShot(delay, &dialog, [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click(); });
}

TEST(ProgressDialog, RunsTheWorkerToItsEndAndClosesItself) {
  test::App();
  platform::WorkerBlock block;
  GatePrompter prompter(block);
  ProgressDialog dialog(block, Counting(40), prompter);
  EXPECT_EQ(dialog.Run(), 0);
  EXPECT_TRUE(block.done.load());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(prompter.Asked().empty());
  // With 40 of 40 items done the bar reads 1000, so it shows progress as parts per thousand of the
  // total.
  EXPECT_EQ(dialog.findChild<QProgressBar*>()->value(), 1000);
  EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral(u"Done été"));
}

TEST(ProgressDialog, CancelHoldsTheWorkerAsksAndStopsItOnYes) {
  test::App();
  platform::WorkerBlock block;
  GatePrompter prompter(block);
  ProgressDialog dialog(block, Counting(5000), prompter);
  ClickCancelAfter(dialog, 100ms);
  EXPECT_EQ(dialog.Run(), 1);
  EXPECT_EQ(prompter.Asked(), std::vector<int>{50});
  EXPECT_EQ(prompter.Texts(kv::test::FakePrompter::Kind::Ask).at(0), platform::LoadString(50));
  // Yes is the prompter's default answer here; only the No test sets answer to false.
  EXPECT_TRUE(prompter.heldWhileAsked);
  // The bounds allow 0 or 1 step: the item already past the gate may finish, but no new one may
  // start.
  EXPECT_GE(prompter.stepsWhileAsked, 0);
  EXPECT_LE(prompter.stepsWhileAsked, 1);
  EXPECT_TRUE(block.cancel.load());
  EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->isEnabled());
  // Progress below the total shows the body left through its ShouldStop branch.
  EXPECT_LT(block.progress.load(), 5000);
}

TEST(ProgressDialog, CancelAnsweredNoLetsTheWorkerFinish) {
  test::App();
  platform::WorkerBlock block;
  GatePrompter prompter(block);
  prompter.answer = false;
  ProgressDialog dialog(block, Counting(300), prompter);
  ClickCancelAfter(dialog, 50ms);
  EXPECT_EQ(dialog.Run(), 0);
  EXPECT_EQ(prompter.Asked().size(), 1u);
  EXPECT_FALSE(block.cancel.load());
  EXPECT_EQ(block.progress.load(), 300);
  // After a No answer the gate must be released, or the worker would never reach 300.
  EXPECT_FALSE(block.gate.IsHeld());
  EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->isEnabled());
}

TEST(ProgressDialog, EscapeCancelsInsteadOfClosing) {
  test::App();
  platform::WorkerBlock block;
  GatePrompter prompter(block);
  ProgressDialog dialog(block, Counting(5000), prompter);
  // Escape on a QDialog calls reject(), so calling reject() directly follows the same path and
  // must lead to the question.
  QTimer::singleShot(80ms, &dialog, [&dialog] { dialog.reject(); });
  EXPECT_EQ(dialog.Run(), 1);
  EXPECT_EQ(prompter.Asked().size(), 1u);
}

}  // namespace
TEST(ProgressDialog, ALoopEndedFromOutsideStopsTheWorker) {
  // As when the program is told to quit: the dialog's loop ends without its Cancel.
  test::App();
  platform::WorkerBlock block;
  GatePrompter prompter(block);
  ProgressDialog dialog(block, Counting(5000), prompter);
  // done(0) skips the Cancel button, yet Run still returns 1 because the worker was stopped and
  // wrote result 1.
  QTimer::singleShot(80ms, &dialog, [&dialog] { dialog.done(0); });
  EXPECT_EQ(dialog.Run(), 1);
  EXPECT_TRUE(block.cancel.load());
  EXPECT_TRUE(block.done.load());
  EXPECT_LT(block.progress.load(), 5000);
  EXPECT_TRUE(prompter.Asked().empty());
}

}  // namespace kv::ui
