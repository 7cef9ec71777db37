// "Downloading Update" on a scripted worker: the stage marks, the new version and download lines
// while it runs, and Stop with its question (the worker held at its gate while it is asked).

#include <gtest/gtest.h>

#include <QMessageBox>

#include <atomic>
#include <chrono>
#include <thread>

#include "player/net/update_texts.h"
#include "tests/update_ui/update_ui_fixture.h"

namespace kv::dialogs {
namespace {

using M = StageMark;

TEST(UpdateProgressPageTest, StageMarks) {
  struct Case {
    int stage;
    bool done;
    int result;
    std::array<StageMark, 3> marks;
  } cases[] = {
      {0, false, 0, {M::Arrow, M::None, M::None}},
      {1, false, 0, {M::Check, M::Arrow, M::None}},
      {2, true, net::kUpdateSuccess, {M::Check, M::Check, M::Check}},
      {0, true, net::kUpdateNoNewer, {M::Check, M::None, M::Check}},
      {0, true, net::kUpdateUnreachable, {M::Cross, M::None, M::None}},
      {0, true, net::kUpdateUnknownProduct, {M::Cross, M::None, M::None}},
      {1, true, net::kUpdateBadPatch, {M::Check, M::Cross, M::None}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StageMarks(c.stage, c.done, c.result), c.marks) << c.stage << " " << c.done << " " << c.result;
}

// A worker in the middle of a download of 1,500,000 bytes that has 500 of them; it passes its gate
// over and over until it is stopped, counting the passes.
struct Downloading {
  std::atomic<int> passes{0};
  UpdateWork Work() {
    return [this](platform::WorkerBlock& block, net::UpdateState& state) {
      state.serverReached = true;
      state.SetNewVersionText("3.0");
      state.download.expectedSize = 1500000;
      state.download.received = 500;
      state.stage = static_cast<int>(net::UpdateStage::Downloading);
      block.progress = 20;
      while (!block.ShouldStop()) {
        ++passes;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      block.result = net::kUpdateStopped;
    };
  }
};

QString Text(QWidget& page, const char* label) { return page.findChild<QLabel*>(QLatin1String(label))->text(); }
int Mark(QWidget& page, int row) {
  return page.findChild<QLabel*>(QStringLiteral("mark%1").arg(row))->property("mark").toInt();
}

TEST(UpdateProgressPageTest, ShowsTheDownloadWhileItRuns) {
  ui::test::App();
  Downloading worker;
  CUpdateProgressPage page(worker.Work());
  EXPECT_EQ(page.windowTitle(), QStringLiteral("Downloading Update"));
  EXPECT_EQ(Text(page, "stage0"), QStringLiteral("Connecting, Checking for New Version"));
  EXPECT_EQ(Text(page, "stage1"), QStringLiteral("Downloading Patch, Decompressing"));
  EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("main"))->text(), QStringLiteral("Stop"));
  EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("retry"))->isHidden());
  page.show();
  ASSERT_TRUE(test::WaitUntil([&] { return !page.findChild<QLabel*>(QStringLiteral("received"))->isHidden(); }));
  EXPECT_EQ(Text(page, "newVersion"), QStringLiteral("A new version 3.0 is available!"));
  EXPECT_EQ(Text(page, "downloading"), QStringLiteral("Downloading Patch (1,464 Kb)..."));
  EXPECT_EQ(Text(page, "received"), QStringLiteral("1 Kb Received"));
  EXPECT_EQ(Mark(page, 0), static_cast<int>(M::Check));
  EXPECT_EQ(Mark(page, 1), static_cast<int>(M::Arrow));
  EXPECT_EQ(Mark(page, 2), static_cast<int>(M::None));
  EXPECT_EQ(page.findChild<QProgressBar*>(QStringLiteral("progress"))->value(), 20);
  // The page goes while the worker runs: the worker is stopped and awaited.
}

TEST(UpdateProgressPageTest, StopAsksWhileTheWorkerWaitsAndOkClosesThePage) {
  ui::test::App();
  Downloading worker;
  CUpdateProgressPage page(worker.Work());
  QPushButton* stop = page.findChild<QPushButton*>(QStringLiteral("main"));
  int passesWhileAsked = -1;
  bool stopEnabledAfterNo = false;
  int questions = 0;
  testing::ModalAnswers answers;
  // First answer Cancel: the worker goes on; then Escape asks again and OK stops it.
  answers.Every<QMessageBox>(QStringLiteral("stopQuestion"), [&](QMessageBox& box) {
    if (++questions == 2) {
      box.button(QMessageBox::Ok)->click();
      return;
    }
    EXPECT_EQ(box.text(), QStringLiteral("Do you really want to stop the update?"));
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    const int before = worker.passes.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    passesWhileAsked = worker.passes.load() - before;
    box.button(QMessageBox::Cancel)->click();
  });
  QTimer::singleShot(0, &page, [&] {
    ASSERT_TRUE(test::WaitUntil([&] { return worker.passes.load() > 0; }));
    stop->click();
    const int after = worker.passes.load();
    EXPECT_TRUE(test::WaitUntil([&] { return worker.passes.load() > after; })) << "the worker goes on after No";
    stopEnabledAfterNo = stop->isEnabled();
    page.reject();  // Escape
  });
  EXPECT_EQ(page.Run(), UpdatePageEnd::Stopped);
  EXPECT_EQ(passesWhileAsked, 0) << "the worker waits at its gate while the question is open";
  EXPECT_TRUE(stopEnabledAfterNo);
  EXPECT_TRUE(page.Block().cancel.load());
  EXPECT_TRUE(page.Block().done.load());
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_EQ(questions, 2);
}

// A worker that ends with result 9 by itself (it saw the cancel flag) closes the page too.
TEST(UpdateProgressPageTest, AWorkerStoppedByItselfClosesThePage) {
  ui::test::App();
  CUpdateProgressPage page([](platform::WorkerBlock& block, net::UpdateState&) { block.result = net::kUpdateStopped; });
  EXPECT_EQ(page.Run(), UpdatePageEnd::Stopped);
}

}  // namespace
}  // namespace kv::dialogs
