#pragma once
// The one progress dialog of the long operations: shown modally, it starts its worker, polls the
// shared block every 100 ms (progress bar from progress/total, the status text), and closes itself
// when the worker is done. Cancel (also Escape and the close box) holds the worker at its gate,
// asks the operation's question, sets the cancel flag when the answer is Yes, lets the worker go
// on, and disables itself once the flag is set. User-interface thread only; the worker reads and
// writes only the block.

#include <QDialog>

#include <functional>
#include <string>

#include "platform/prompter.h"
#include "platform/worker.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kv::ui {

// The bar of a CDDB exchange at one tick of its timer: the worker's figure when it moved on, else,
// while `mayCreep`, three more between 20 and 94 (never past 94), so the user sees the server at
// work.
int CreepingProgress(int shown, long long worker, bool mayCreep);

// The start of a modal dialog's worker: the block made fresh (result, done, cancel, progress), then
// `body` started on `thread` at idle priority.
void StartDialogWorker(platform::WorkerBlock& block, platform::WorkerThread& thread,
                       std::function<void(platform::WorkerBlock&)> body);
// The end of its run: a worker still going when the dialog's loop ended (the program is told to
// quit) is cancelled and events are served until it has ended, so a question it asks meanwhile gets
// its answer; then it is joined. The dialog's timer must still run (it wakes the loop).
void EndDialogWorker(platform::WorkerBlock& block, platform::WorkerThread& thread);

class ProgressDialog final : public QDialog {
  Q_OBJECT

 public:
  struct Operation {
    QString title;
    QString text;            // the line above the bar; the worker's status text replaces it
    int cancelQuestion = 0;  // string number of "really cancel?"; 0 cancels without asking
    std::function<void(platform::WorkerBlock&)> body;
    platform::ThreadPriority priority = platform::ThreadPriority::Idle;
    std::string cancelText;  // the question itself (asked as string 0) when it has no number
    // A worker counting in per cent (no total) through server exchanges: the bar creeps on while
    // it waits for an answer (CreepingProgress), until Cancel is confirmed.
    bool creep = false;
  };

  // `block` belongs to the caller and outlives the dialog; `prompter` asks the cancel question.
  ProgressDialog(platform::WorkerBlock& block, Operation operation, platform::Prompter& prompter,
                 QWidget* parent = nullptr);
  ~ProgressDialog() override;

  // Shows the dialog, runs the worker to its end and returns the block's result.
  int Run();

  // The 100 ms poll, and what the Cancel button does (public for tests that drive them).
  void Poll();
  void RequestCancel();
  // Escape and the close box cancel; they do not close the dialog.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  platform::WorkerBlock& block_;
  Operation operation_;
  platform::Prompter& prompter_;
  platform::WorkerThread thread_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer* timer_;
  bool started_ = false;
  int shown_ = 0;  // per cent, when creeping
};

}  // namespace kv::ui
