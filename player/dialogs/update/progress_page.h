#pragma once
// "Downloading Update": starts the update worker when it opens and follows it with a 200 ms timer
// (stage marks, the new version, the download sizes, the progress bar) while it runs; then shows
// how it ended and turns "Stop" into "&Apply Patch...", "Close" or "&Update Later" (with
// " << &Retry " beside it). Stop while the worker runs asks first, and the worker waits at its
// gate meanwhile; a stopped worker, or one that stopped by itself, closes the page.
//
// Thread rules: the page lives on the user-interface thread; the worker writes only the block and
// the UpdateState, which the page reads on its ticks. The worker ends before the page goes.

#include <QDialog>

#include <array>
#include <functional>

#include "platform/worker.h"
#include "player/dialogs/stage_icons.h"
#include "player/net/update_worker.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kv::dialogs {

// How the page was left.
enum class UpdatePageEnd { Stopped, Closed, Retry, ApplyPatch };

// The worker's body: net::RunUpdate with the request of the connection page (tests and pictures
// give their own).
using UpdateWork = std::function<void(platform::WorkerBlock&, net::UpdateState&)>;

// The marks of the three rows (checking, downloading, completion) for a worker at `stage`; when it
// is `done`, for its `result`.
std::array<StageMark, 3> StageMarks(int stage, bool done, int result);

class CUpdateProgressPage final : public QDialog {
  Q_OBJECT

 public:
  explicit CUpdateProgressPage(UpdateWork work, QWidget* parent = nullptr);
  ~CUpdateProgressPage() override;

  // Shows the page modally until it is left; the worker has ended when this returns.
  UpdatePageEnd Run();
  UpdatePageEnd End() const { return end_; }
  const net::UpdateState& State() const { return state_; }
  const platform::WorkerBlock& Block() const { return block_; }
  bool Finished() const { return finished_; }

  // The 200 ms timer (public for tests and pictures that drive the page without its timer).
  void Tick();
  // Starts the worker (the page does so when it shows).
  void Start();

  // Escape and the close box: Stop while the worker runs, else the page closes.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PressMainButton();
  void AskToStop();
  void ShowMarks(const std::array<StageMark, 3>& marks);
  void ShowDownload();
  void ShowEnding(int result);
  void Leave(UpdatePageEnd end);

  UpdateWork work_;
  platform::WorkerBlock block_;
  net::UpdateState state_;
  platform::WorkerThread thread_;
  int ticks_ = 0;
  bool started_ = false;
  bool stopRequested_ = false;
  bool finished_ = false;
  int result_ = 0;
  UpdatePageEnd end_ = UpdatePageEnd::Closed;
  std::array<QLabel*, 3> marks_{};
  std::array<QLabel*, 3> stages_{};
  QLabel* newVersion_;
  QLabel* downloading_;
  QLabel* received_;
  QLabel* secondLine_;
  QProgressBar* bar_;
  QPushButton* retry_;
  QPushButton* main_;
  QTimer* timer_;
};

}  // namespace kv::dialogs
