/*
 * Runs one disc lookup in a modal progress dialog. The dialog starts the worker on first show and
 * polls the job block every 100 ms for progress, status text and completion, closing itself when
 * the worker ends. Close matches reach Choose as an event posted through the hand-over. Cancel
 * asks for confirmation and sets the cancel flag. RunCddbQuery lets the worker fill a copy of the
 * disc and merges it back only after the dialog, and with it the worker, is gone.
 */
#include "player/dialogs/cddb/query_progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "player/dialogs/cddb/match_choice_dialog.h"
#include "player/ui/progress_dialog.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

CQueryProgressDialog::CQueryProgressDialog(app::DiscLookupJob& job, cddb::CddbServer server,
                                           platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      job_(job),
      server_(std::move(server)),
      prompter_(prompter),
      // Posted to the dialog: the choice runs from its event loop, not inside the worker's call.
      handOver_([this] { QMetaObject::invokeMethod(this, &CQueryProgressDialog::Choose, Qt::QueuedConnection); },
                &job.block.cancel) {
  setObjectName(QStringLiteral("queryProgress"));
  setWindowTitle(QStringLiteral("Query CDDB..."));
  setModal(true);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setMinimumWidth(320);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cancel"));
  connect(cancel_, &QPushButton::clicked, this, &CQueryProgressDialog::RequestCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &CQueryProgressDialog::Poll);
}

CQueryProgressDialog::~CQueryProgressDialog() {
  if (!job_.block.done.load()) job_.block.cancel = true;  // also ends a wait for the choice
  // The join happens in the destructor body, while server_ and handOver_, which the worker uses,
  // still exist.
  thread_.Join();
}

cddb::CddbQueryResult CQueryProgressDialog::Run() {
  exec();
  ui::EndDialogWorker(job_.block, thread_);
  // The worker's integer result is read back as a query result once the dialog has closed.
  return static_cast<cddb::CddbQueryResult>(job_.block.result.load());
}

void CQueryProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (started_) return;
  started_ = true;
  ui::StartDialogWorker(job_.block, thread_,
                        [this](platform::WorkerBlock&) { app::RunDiscLookup(job_, server_, handOver_); });
  timer_->start();
}

void CQueryProgressDialog::Poll() {
  // `done` first: what is read after it is the worker's final word.
  const bool done = job_.block.done.load();
  // The shown value is carried in shown_ from tick to tick; the third argument is false while a
  // choice is waiting or after a cancel.
  shown_ = ui::CreepingProgress(shown_, job_.block.progress.load(), !handOver_.Pending() && !job_.block.cancel.load());
  bar_->setValue(shown_);
  const std::string status = job_.block.Status();
  // An empty status keeps the previous text on screen.
  if (!status.empty()) status_->setText(ui::FromAnsi(status));
  if (done) {
    timer_->stop();
    // The dialog closes on any ending, success, failure or cancel; the outcome is read from the
    // job afterwards.
    accept();
  }
}

void CQueryProgressDialog::Choose() {
  if (choosing_ || !handOver_.Pending()) return;
  choosing_ = true;
  CMatchChoiceDialog dialog(handOver_.Lines(), this);
  handOver_.Answer(dialog.Run());
  choosing_ = false;
}

void CQueryProgressDialog::RequestCancel() {
  // Once the lookup is cancelled or done, there is nothing left to ask.
  if (job_.block.cancel.load() || job_.block.done.load()) return;
  // The worker goes on meanwhile: it holds nothing this thread needs, and a cancel ends its wait.
  if (!prompter_.Ask(0, kQueryStopQuestion)) return;
  job_.block.cancel = true;
  // Only the button is disabled; the dialog stays open until Poll sees the worker end.
  cancel_->setEnabled(false);
}

// Escape and the close box ask to cancel rather than closing the dialog.
void CQueryProgressDialog::reject() { RequestCancel(); }

QString CQueryProgressDialog::StatusText() const { return status_->text(); }

app::DiscLookupOutcome RunCddbQuery(db::CDisqueObject& disc, const cddb::CddbServer& server,
                                    platform::Prompter& prompter, QWidget* parent) {
  app::DiscLookupJob job;
  // The worker fills this copy, and `disc` is touched only by FinishDiscLookup after the dialog's
  // destructor has joined the worker.
  job.copy.CopyFrom(disc);
  {
    CQueryProgressDialog dialog(job, server, prompter, parent);
    dialog.Run();
  }
  return app::FinishDiscLookup(job, disc);
}

}  // namespace kv::dialogs
