/*
 * Runs the update worker on a separate thread and shows its progress on a modal page. The worker
 * writes only block_ and state_, atomics that Tick reads every 200 ms to set the stage marks, the
 * version and download lines and the bar; once done is seen, Tick either leaves as Stopped or
 * shows the ending. Leave records an UpdatePageEnd and closes the dialog, and Run, like the
 * destructor, waits for the worker before the page can go. While the stop question is open,
 * AskToStop holds the worker's gate and stops the timer.
 */
#include "player/dialogs/update/progress_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/string_table.h"
#include "player/net/update_texts.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

// The download lines refresh on every third tick, so about every 600 ms.
constexpr int kTickMs = 200;
constexpr int kMarkSize = 16;

QLabel* MarkLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // A fixed 20 by 20 label, so changing marks never shift the stage text beside it.
  label->setFixedSize(kMarkSize + 4, kMarkSize + 4);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Each detail line stays hidden until the worker has something for it; the indent sets it in from
// the stage text it belongs to.
QLabel* DetailLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setIndent(12);
  label->hide();
  return label;
}

}  // namespace

// Example: stage 1 while running gives Check, Arrow, None; stage 1 done with a failing result
// gives Check, Cross, None; done with no newer version gives Check, None, Check whatever the
// stage.
std::array<StageMark, 3> StageMarks(int stage, bool done, int result) {
  using M = StageMark;
  // Keeps the index into marks valid: a stage of 5 is treated as 2, and -1 as 0.
  stage = std::clamp(stage, 0, 2);
  if (done && result == net::kUpdateSuccess) return {M::Check, M::Check, M::Check};
  if (done && result == net::kUpdateNoNewer) return {M::Check, M::None, M::Check};
  std::array<StageMark, 3> marks{M::None, M::None, M::None};
  for (int i = 0; i < stage; ++i) marks[static_cast<std::size_t>(i)] = M::Check;
  marks[static_cast<std::size_t>(stage)] = done ? M::Cross : M::Arrow;
  return marks;
}

CUpdateProgressPage::CUpdateProgressPage(UpdateWork work, QWidget* parent)
    : QDialog(parent), work_(std::move(work)) {
  setObjectName(QStringLiteral("progressPage"));
  setWindowTitle(QStringLiteral("Downloading Update"));
  setModal(true);

  const char* stageTexts[] = {"Connecting, Checking for New Version", "Downloading Patch, Decompressing",
                              "Completed"};
  auto* rows = new QGridLayout;
  rows->setColumnStretch(1, 1);
  rows->setHorizontalSpacing(6);
  rows->setVerticalSpacing(3);
  for (std::size_t i = 0; i < 3; ++i) {
    marks_[i] = MarkLabel(this);
    marks_[i]->setObjectName(QStringLiteral("mark%1").arg(i));
    stages_[i] = new QLabel(QString::fromLatin1(stageTexts[i]), this);
    stages_[i]->setObjectName(QStringLiteral("stage%1").arg(i));
  }
  newVersion_ = DetailLabel(this, "newVersion");
  downloading_ = DetailLabel(this, "downloading");
  received_ = DetailLabel(this, "received");
  secondLine_ = DetailLabel(this, "secondLine");
  // row is advanced by each lambda, which gives the order: stage 0, version, stage 1, downloading,
  // received, stage 2, second line.
  int row = 0;
  const auto addStage = [&](std::size_t i) {
    rows->addWidget(marks_[i], row, 0, Qt::AlignTop);
    rows->addWidget(stages_[i], row++, 1);
  };
  const auto addDetail = [&](QLabel* label) { rows->addWidget(label, row++, 1); };
  addStage(0);
  addDetail(newVersion_);
  addStage(1);
  addDetail(downloading_);
  addDetail(received_);
  addStage(2);
  addDetail(secondLine_);

  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("progress"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  retry_ = new QPushButton(QStringLiteral(" << &Retry "), this);
  retry_->setObjectName(QStringLiteral("retry"));
  retry_->hide();
  main_ = new QPushButton(QStringLiteral("Stop"), this);
  main_->setObjectName(QStringLiteral("main"));
  main_->setDefault(true);
  connect(retry_, &QPushButton::clicked, this, [this] { Leave(UpdatePageEnd::Retry); });
  connect(main_, &QPushButton::clicked, this, &CUpdateProgressPage::PressMainButton);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(retry_);
  buttons->addWidget(main_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addSpacing(8);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  // As wide as the longest line an ending shows, so the page keeps its width; it grows in height as
  // lines appear.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  // Example: a 500-pixel line makes the bar 540 pixels wide, while a 300-pixel line leaves it at
  // 440.
  const QString longest = ui::FromAnsi(net::ResultLines(net::kUpdateSuccess).second);
  bar_->setMinimumWidth(std::max(440, secondLine_->fontMetrics().horizontalAdvance(longest) + 40));

  ShowMarks(StageMarks(0, false, 0));
  // The timer is only created here; Start starts it together with the worker.
  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &CUpdateProgressPage::Tick);
}

CUpdateProgressPage::~CUpdateProgressPage() {
  // A page torn down while its worker runs stops it; every wait of the worker ends early then.
  if (!block_.done.load()) block_.cancel = true;
  // Join waits for the worker, so work_ never writes block_ or state_ after they are destroyed.
  thread_.Join();
}

void CUpdateProgressPage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Start ignores every call after the first, so showing the page again never starts a second
  // worker.
  Start();
}

void CUpdateProgressPage::Start() {
  if (started_) return;
  started_ = true;
  // The worker runs at idle priority; the timer starts after it, so the first tick already finds a
  // started worker.
  thread_.Start(block_, [this](platform::WorkerBlock& block) { work_(block, state_); },
                platform::ThreadPriority::Idle);
  timer_->start();
}

UpdatePageEnd CUpdateProgressPage::Run() {
  exec();
  // The loop can end before the worker (the program is told to quit): it is stopped and awaited,
  // serving events meanwhile.
  timer_->stop();  // the page is closed: nothing more to show
  // Cancel is set and the loop polls done, serving events so the page keeps repainting; Tick no
  // longer runs, since its timer has stopped.
  if (!block_.done.load()) {
    block_.cancel = true;
    while (!block_.done.load()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An end that Leave already recorded is kept; any other close reports Stopped.
    if (!finished_) end_ = UpdatePageEnd::Stopped;
  }
  thread_.Join();
  return end_;
}

void CUpdateProgressPage::Tick() {
  if (finished_) return;
  ++ticks_;
  // `done` first: the worker sets it last, so what is read after it is its final word.
  const bool done = block_.done.load();
  const int stage = state_.stage.load();
  // The bar shows the worker's progress clamped to 0..100: 130 shows as 100, and -5 as 0.
  bar_->setValue(static_cast<int>(std::clamp(block_.progress.load(), 0LL, 100LL)));
  // isHidden makes the version line appear once, from the download stage on, and only when the
  // version text is not empty.
  if (stage >= static_cast<int>(net::UpdateStage::Downloading) && newVersion_->isHidden()) {
    const std::string version = state_.NewVersionText();
    if (!version.empty()) {
      newVersion_->setText(ui::FromAnsi(net::NewVersionLine(version)));
      newVersion_->show();
    }
  }
  if (stage == static_cast<int>(net::UpdateStage::Downloading) && ticks_ % 3 == 0) ShowDownload();
  // While the worker runs, only the marks follow its stage; the ending is shown once done is read.
  if (!done) {
    ShowMarks(StageMarks(stage, false, 0));
    return;
  }
  timer_->stop();
  result_ = block_.result.load();
  // Whether the user asked for it or the worker reported it, a stop closes the page without
  // showing an ending.
  if (stopRequested_ || result_ == net::kUpdateStopped) {
    Leave(UpdatePageEnd::Stopped);
    return;
  }
  finished_ = true;
  // A last refresh, so the sizes shown are the worker's final ones.
  if (stage >= static_cast<int>(net::UpdateStage::Downloading)) ShowDownload();
  ShowMarks(StageMarks(stage, true, result_));
  ShowEnding(result_);
}

// A row is enabled when it carries a mark or the worker has reached it, so an unmarked row beyond
// the stage is greyed.
void CUpdateProgressPage::ShowMarks(const std::array<StageMark, 3>& marks) {
  const int stage = state_.stage.load();
  for (std::size_t i = 0; i < 3; ++i) {
    marks_[i]->setPixmap(StageMarkPixmap(marks[i], kMarkSize));
    // The mark's number is also kept in the "mark" property, so it can be read back without
    // comparing pixmaps.
    marks_[i]->setProperty("mark", static_cast<int>(marks[i]));
    stages_[i]->setEnabled(marks[i] != StageMark::None || static_cast<int>(i) <= stage);
  }
}

void CUpdateProgressPage::ShowDownload() {
  const long long expected = state_.download.expectedSize.load();
  const long long received = state_.download.received.load();
  downloading_->setText(ui::FromAnsi(net::DownloadingLine(expected)));
  downloading_->show();
  // The received line stays hidden until at least one byte has arrived; a count of 0 leaves it as
  // it was.
  if (received > 0) {
    received_->setText(ui::FromAnsi(net::ReceivedLine(received)));
    received_->show();
  }
}

// The third row takes the result's first line in bold, and the second line is shown only when it
// is not empty.
void CUpdateProgressPage::ShowEnding(int result) {
  const net::UpdateResultLines lines = net::ResultLines(result);
  stages_[2]->setText(ui::FromAnsi(lines.first));
  QFont bold = stages_[2]->font();
  bold.setBold(true);
  stages_[2]->setFont(bold);
  stages_[2]->setEnabled(true);
  secondLine_->setText(ui::FromAnsi(lines.second));
  secondLine_->setVisible(!lines.second.empty());
  // A success whose patch is not ready falls through to the last branch, like any failure, and
  // gets Retry.
  if (result == net::kUpdateSuccess && state_.patchReady.load()) {
    bar_->setValue(100);
    main_->setText(QStringLiteral("&Apply Patch..."));
  } else if (result == net::kUpdateNoNewer) {
    bar_->setValue(100);  // the whole work was the check
    main_->setText(QStringLiteral("Close"));
  } else {
    QApplication::beep();
    main_->setText(QStringLiteral("&Update Later"));
    retry_->show();
  }
  main_->setEnabled(true);
}

// Before the ending this is Stop and asks first; afterwards it leaves with ApplyPatch only in the
// case ShowEnding labelled "&Apply Patch...", and with Closed otherwise.
void CUpdateProgressPage::PressMainButton() {
  if (!finished_) {
    AskToStop();
    return;
  }
  const bool apply = result_ == net::kUpdateSuccess && state_.patchReady.load();
  Leave(apply ? UpdatePageEnd::ApplyPatch : UpdatePageEnd::Closed);
}

void CUpdateProgressPage::AskToStop() {
  // A second question is never asked once a stop was chosen or the ending is shown.
  if (stopRequested_ || finished_) return;
  // The worker waits at its gate while the user thinks; the ticks wait too.
  block_.gate.Hold();
  timer_->stop();
  QApplication::beep();
  QMessageBox box(QMessageBox::Warning, ui::FromAnsi(platform::LoadString(platform::strings::kProfileName)),
                  QStringLiteral("Do you really want to stop the update?"), QMessageBox::Ok | QMessageBox::Cancel,
                  this);
  box.setObjectName(QStringLiteral("stopQuestion"));
  box.setDefaultButton(QMessageBox::Cancel);
  // exec() runs a nested loop; the stopped timer keeps Tick from changing the page under the
  // question.
  const bool stop = box.exec() == QMessageBox::Ok;
  if (stop) {
    stopRequested_ = true;
    block_.cancel = true;
    // Disabled so Stop cannot be pressed again while the worker winds down.
    main_->setEnabled(false);
  }
  block_.gate.Release();
  // The worker may have ended meanwhile: the next tick shows it (or closes the page when stopped).
  if (!finished_ && isVisible()) timer_->start();
  // A worker that is already done is handled at once: Tick leaves with Stopped without waiting for
  // the timer, which stays off when the page is hidden.
  if (stop && block_.done.load()) Tick();
}

void CUpdateProgressPage::reject() {
  // Before Start, or once the ending is shown, Escape closes with Closed; while the worker runs it
  // asks like Stop.
  if (!finished_ && started_) {
    AskToStop();
    return;
  }
  Leave(UpdatePageEnd::Closed);
}

// finished_ ends the ticks and stop questions. Only ApplyPatch maps to Accepted and every other
// end to Rejected, so Run returns end_ for the detail.
void CUpdateProgressPage::Leave(UpdatePageEnd end) {
  end_ = end;
  finished_ = true;
  timer_->stop();
  QDialog::done(end == UpdatePageEnd::ApplyPatch ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace kv::dialogs
