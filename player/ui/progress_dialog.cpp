/*
 * Runs a long operation's worker behind a modal dialog. showEvent starts the worker thread and the
 * 100 ms timer, Poll copies the shared block into the bar and the status line and accepts the
 * dialog once done is set, and Run then joins the worker and returns its result. Cancel, Escape
 * and the close box all go through RequestCancel, which only sets the cancel flag, so the dialog
 * closes only after the worker has noticed the flag and set done. StartDialogWorker and
 * EndDialogWorker give other modal dialogs the same start and end around their own loops.
 */
#include "player/ui/progress_dialog.h"


#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/string_table.h"
#include "player/ui/qt_text.h"

namespace kv::ui {

int CreepingProgress(int shown, long long worker, bool mayCreep) {
  constexpr int kCreepFrom = 20;
  constexpr int kCreepTo = 94;
  constexpr int kCreepStep = 3;
  // A figure outside 0..100 is clamped first. For example, with mayCreep set, shown 20 and worker
  // 5 give 23 because 5 is not ahead; shown 93 creeps only to 94; worker 150 gives 100.
  const int figure = static_cast<int>(std::clamp(worker, 0LL, 100LL));
  if (figure > shown) return figure;
  if (mayCreep && shown >= kCreepFrom && shown < kCreepTo) return std::min(shown + kCreepStep, kCreepTo);
  return shown;
}

ProgressDialog::ProgressDialog(platform::WorkerBlock& block, Operation operation, platform::Prompter& prompter,
                               QWidget* parent)
    : QDialog(parent), block_(block), operation_(std::move(operation)), prompter_(prompter) {
  setWindowTitle(operation_.title);
  setModal(true);
  status_ = new QLabel(operation_.text, this);
  status_->setMinimumWidth(320);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 0);  // busy until the worker names a total
  cancel_ = new QPushButton(tr("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cancel"));
  connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::RequestCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &ProgressDialog::Poll);
}

ProgressDialog::~ProgressDialog() {
  // A dialog torn down before its worker ends stops it: the block outlives both.
  if (!block_.done.load()) block_.cancel = true;
  thread_.Join();
}

void StartDialogWorker(platform::WorkerBlock& block, platform::WorkerThread& thread,
                       std::function<void(platform::WorkerBlock&)> body) {
  block.result = 0;
  block.done = false;
  block.cancel = false;
  block.progress = 0;
  thread.Start(block, std::move(body), platform::ThreadPriority::Idle);
}

void EndDialogWorker(platform::WorkerBlock& block, platform::WorkerThread& thread) {
  if (!block.done.load()) {
    block.cancel = true;
    while (!block.done.load()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  thread.Join();
}

int ProgressDialog::Run() {
  exec();
  EndDialogWorker(block_, thread_);
  return block_.result.load();
}

void ProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog shown again after being hidden does not start a second worker.
  if (started_) return;
  started_ = true;
  thread_.Start(block_, operation_.body, operation_.priority);
  timer_->start();
}

void ProgressDialog::Poll() {
  // `done` first: the worker sets it last, so what is read after it is the worker's final word.
  const bool done = block_.done.load();
  const long long total = block_.total.load();
  if (operation_.creep) {
    // The range is set on every tick, so the busy bar from the constructor gives way on the first
    // poll.
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);  // the creeping figure is no measure
    shown_ = CreepingProgress(shown_, block_.progress.load(), !block_.cancel.load());
    bar_->setValue(shown_);
  } else if (total > 0) {
    // QProgressBar counts in int: scale large totals down to per-mille.
    bar_->setRange(0, 1000);
    // For example, progress 3 of total 8 shows 375 per mille; while there is no total yet, the bar
    // stays busy.
    bar_->setValue(static_cast<int>(std::clamp(block_.progress.load(), 0LL, total) * 1000 / total));
  }
  const std::string status = block_.Status();
  // An empty status keeps the text already shown, which at first is operation_.text.
  if (!status.empty()) status_->setText(FromAnsi(status));
  if (done) {
    timer_->stop();
    // accept() ends exec() in Run, which then joins the worker.
    accept();
  }
}

void ProgressDialog::RequestCancel() {
  // A press after the flag is set, or after the worker has ended, asks nothing.
  if (block_.cancel.load() || block_.done.load()) return;
  bool confirmed = true;
  if (operation_.cancelQuestion != 0 || !operation_.cancelText.empty()) {
    // The worker waits at its gate while the user thinks, so nothing moves under the question.
    block_.gate.Hold();
    confirmed = operation_.cancelQuestion != 0
                    ? prompter_.Ask(operation_.cancelQuestion, platform::LoadString(operation_.cancelQuestion))
                    : prompter_.Ask(0, operation_.cancelText);
    if (confirmed) block_.cancel = true;
    block_.gate.Release();
  } else {
    block_.cancel = true;
  }
  // After a No the button stays enabled, so the user can ask again.
  if (confirmed) cancel_->setEnabled(false);
}

// QDialog::reject is not called, so the dialog stays open until Poll sees the worker done.
void ProgressDialog::reject() { RequestCancel(); }

}  // namespace kv::ui
