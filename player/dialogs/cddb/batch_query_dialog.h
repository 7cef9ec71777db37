#pragma once
// "&Batch Query CDDB..." (Ctrl+Q): the introduction (dialog 554, "&Query Now >>" or "Cancel"), then
// the run (dialog 555): three steps, each marked by an arrow while it runs and a check once done, a
// progress bar, the result lines and one button, "Stop" while the worker runs and "Close" after.
//
// The worker (cddb::RunBatchQuery, idle priority) starts when the run dialog shows; a 200 ms timer
// shows its step and progress. Close matches are handed over from the worker and asked here in
// CMatchChoiceDialog. "Stop" beeps and asks "Do you really want to stop the Batch CDDB Query
// process?" while the worker waits at its gate; on Yes the cancel flag is set, the button disabled,
// and the dialog closes once the worker has ended (the discs found before stay stored). Escape and
// the close box act as the button does.
//
// Thread rules: the dialogs live on the user-interface thread; the worker touches only the job
// block, the counters and the hand-over, and the database through its owner. A dialog destroyed
// before its worker ended cancels it and waits for it.

#include <QDialog>
#include <QPixmap>

#include <string>
#include <vector>

#include "platform/prompter.h"
#include "platform/worker.h"
#include "player/cddb/batch_query.h"
#include "player/cddb/match_chooser.h"
#include "player/dialogs/stage_icons.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kv::dialogs {

// The steps' texts, in order.
inline constexpr const char* kBatchStepTexts[] = {"Scanning Local Database for \"Blank\" Discs",
                                                  "Query CDDB for Each Found Disc", "Updating Local Database"};
inline constexpr int kBatchStepCount = 3;

// Dialog 554.
class CBatchIntroDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit CBatchIntroDialog(QWidget* parent = nullptr);
  QPushButton& QueryNowButton() { return *queryNow_; }

 private:
  QPushButton* queryNow_;
};

// The marks of the three steps for the worker's step: checks on the steps done, the arrow on the
// running one; a finished run (`finished`) checks every step it reached, unless it failed, which
// leaves the arrow where it stopped.
std::vector<StageMark> BatchStepMarks(int step, bool finished, bool failed);

// What the run shares with its worker; it belongs to the caller and outlives the dialog.
struct BatchJob {
  platform::WorkerBlock block;
  cddb::BatchCounters counters;
};

// Dialog 555.
class CBatchQueryDialog final : public QDialog {
  Q_OBJECT

 public:
  // `work.chooser` is replaced by the dialog's own hand-over; `prompter` asks the stop question.
  CBatchQueryDialog(BatchJob& job, cddb::BatchQuery work, platform::Prompter& prompter, QWidget* parent = nullptr);
  ~CBatchQueryDialog() override;

  // Shows the dialog, runs the worker and returns the run's result once the dialog is closed.
  int Run();

  // The 200 ms timer, the button, the choice (public for tests that drive them).
  void Poll();
  void PressButton();
  void Choose();
  void reject() override;

  // True once the worker has ended and the dialog shows how.
  bool Finished() const { return finished_; }
  std::vector<StageMark> Marks() const { return marks_; }
  int ShownProgress() const;
  QString ResultText() const;
  QPushButton& Button() { return *button_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowMarks(const std::vector<StageMark>& marks);
  void Finish();

  BatchJob& job_;
  cddb::BatchQuery work_;
  platform::Prompter& prompter_;
  cddb::ChoiceHandOver handOver_;
  platform::WorkerThread thread_;
  QLabel* stepIcons_[kBatchStepCount];
  QLabel* stepTexts_[kBatchStepCount];
  QProgressBar* bar_;
  QLabel* resultLines_[2];
  QPushButton* button_;
  QTimer* timer_;
  QPixmap arrow_;
  QPixmap check_;
  std::vector<StageMark> marks_;
  bool started_ = false;
  bool choosing_ = false;
  bool asking_ = false;  // the stop question is open
  bool stopping_ = false;  // Stop was confirmed: the dialog closes once the worker ends
  bool finished_ = false;
};

}  // namespace kv::dialogs
