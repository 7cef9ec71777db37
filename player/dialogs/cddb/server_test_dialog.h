#pragma once
// "Test the server..." of the preferences: "motd" to a CDDB server, with the raw answer (HTTP
// header included) streamed into a read-only text box as it arrives. The test starts on the third
// tick of a 100 ms timer, once the window is on the screen, and runs on a worker (the connection
// blocks). Close ends it at once: the worker's waits end early and the dialog waits for it.
//
// Thread rules: the dialog on the user-interface thread; the worker hands each piece of text over
// under a lock and posts the dialog to show it. The worker ends before the dialog goes.

#include <QDialog>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/worker.h"
#include "player/net/http_options.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kv::dialogs {

class CServerTestDialog final : public QDialog {
  Q_OBJECT

 public:
  // `http`: the proxy values the preferences page holds now and the hello identity.
  CServerTestDialog(std::string host, net::HttpOptions http, QWidget* parent = nullptr);
  ~CServerTestDialog() override;

  // Everything shown so far, as received (Windows-1252, CR LF kept).
  std::string Text() const { return shown_; }
  // True once the test has ended (connection refused, the answer complete, or closed).
  bool Finished() const { return block_.done.load(); }
  QString Heading() const;

  // Takes a piece of the test's text (any thread) and has the dialog show it.
  void Receive(std::string_view piece);

  // The 100 ms timer; what arrived is shown (public for tests that drive them).
  void Tick();
  void ShowArrived();

 private:
  void Start();

  std::string host_;
  net::HttpOptions http_;
  platform::WorkerBlock block_;
  platform::WorkerThread thread_;
  std::mutex arrivedMutex_;
  std::string arrived_;  // guarded by arrivedMutex_: written by the worker, taken by the dialog
  std::string shown_;
  bool pendingCr_ = false;  // a CR at the end of a piece, shown with the next one
  int ticks_ = 0;
  QLabel* heading_;
  QPlainTextEdit* box_;
  QPushButton* close_;
  QTimer* timer_;
};

// Shows the test modally for `host` (the server entered on the preferences page).
void TestCddbServer(const std::string& host, const net::HttpOptions& http, QWidget* parent = nullptr);

}  // namespace kv::dialogs
