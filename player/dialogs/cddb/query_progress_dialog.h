#pragma once
// "Query CDDB..." of the disc properties: the lookup of a disc copy on a worker at idle priority
// under a small modal dialog with a progress bar, a status text and one Cancel button.
//
// The bar shows the worker's progress (5 while connecting, 20 at the query, 100 at the end), and
// every 100 ms, while no choice is pending and the query is not cancelled, a progress between 20
// and 94 moves on by 3 (never past 94) so the user sees the exchange going. A choice among close
// matches is handed over from the worker (cddb::ChoiceHandOver) and asked here in
// CMatchChoiceDialog. Cancel asks "Do you really want to stop the query?" and on Yes sets the
// cancel flag and disables itself; the worker ends the exchange and the dialog closes once it is
// done. Only the worker writes the result.
//
// Thread rules: the dialog lives on the user-interface thread; the worker touches only the job
// and the hand-over. A dialog destroyed before its worker ended cancels it and waits for it, so
// the job (which the caller owns) is never used after it goes.

#include <QDialog>

#include "platform/prompter.h"
#include "player/app/disc_lookup.h"
#include "player/cddb/match_chooser.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kv::dialogs {

// The question of the Cancel button.
inline constexpr const char* kQueryStopQuestion = "Do you really want to stop the query?";

class CQueryProgressDialog final : public QDialog {
  Q_OBJECT

 public:
  // `job.copy` holds the disc to look up; `job` and `prompter` (the stop question) outlive the dialog.
  CQueryProgressDialog(app::DiscLookupJob& job, cddb::CddbServer server, platform::Prompter& prompter,
                       QWidget* parent = nullptr);
  ~CQueryProgressDialog() override;

  // Shows the dialog, runs the worker to its end and returns its result.
  cddb::CddbQueryResult Run();

  // The 100 ms timer, the Cancel button and the choice (public for tests that drive them).
  void Poll();
  void RequestCancel();
  void Choose();
  // Escape and the close box ask as Cancel does; they do not close the dialog.
  void reject() override;

  int ShownProgress() const { return shown_; }
  QString StatusText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  app::DiscLookupJob& job_;
  cddb::CddbServer server_;
  platform::Prompter& prompter_;
  cddb::ChoiceHandOver handOver_;
  platform::WorkerThread thread_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer* timer_;
  int shown_ = 0;
  bool started_ = false;
  bool choosing_ = false;
};

// "Query CDDB..." on `disc` (the disc properties' working copy): the lookup runs on a copy of it
// under CQueryProgressDialog; when the copy was filled its texts go into `disc` (the caller then
// reloads its pages from it, also after a cancel that came once the copy was filled). The caller
// tells how it ended (cddb::TellLookupEnd).
app::DiscLookupOutcome RunCddbQuery(db::CDisqueObject& disc, const cddb::CddbServer& server,
                                    platform::Prompter& prompter, QWidget* parent = nullptr);

}  // namespace kv::dialogs
