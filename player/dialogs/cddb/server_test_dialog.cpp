/*
 * Builds the server test window and drives the test. A 100 ms timer posts Start on its third tick,
 * and Start runs cddb::RunServerTest on the worker with the HTTP abort flag pointing at
 * block_.cancel. Each piece the test yields goes through Receive into arrived_ under
 * arrivedMutex_, and is then posted to ShowArrived on the dialog's thread. ShowArrived keeps the
 * raw bytes in shown_ and appends them to the box with their line ends folded to line feeds.
 */
#include "player/dialogs/cddb/server_test_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "player/cddb/server_test.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

CServerTestDialog::CServerTestDialog(std::string host, net::HttpOptions http, QWidget* parent)
    : QDialog(parent), host_(std::move(host)), http_(std::move(http)) {
  setObjectName(QStringLiteral("serverTest"));
  setWindowTitle(QStringLiteral("Test the server..."));
  setModal(true);
  heading_ = new QLabel(ui::FromAnsi(cddb::ServerTestHeading(host_)), this);
  heading_->setObjectName(QStringLiteral("heading"));
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  auto* text = new QLabel(QStringLiteral("Connecting to the server and displaying the welcome message..."), this);
  box_ = new QPlainTextEdit(this);
  box_->setObjectName(QStringLiteral("answer"));
  box_->setReadOnly(true);
  // No wrapping and a fixed-pitch font keep the server's raw lines in their columns as sent.
  box_->setLineWrapMode(QPlainTextEdit::NoWrap);
  box_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("close"));
  close_->setDefault(true);
  // Close only accepts; the running test is ended by the destructor, which cancels the worker and
  // joins it.
  connect(close_, &QPushButton::clicked, this, &CServerTestDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(text);
  layout->addWidget(box_, 1);
  layout->addWidget(close_, 0, Qt::AlignRight);
  resize(640, 360);
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &CServerTestDialog::Tick);
  timer_->start();
}

// The flag is set before Join because http.abort points at block_.cancel, so a blocked connection
// can return and let Join finish.
CServerTestDialog::~CServerTestDialog() {
  block_.cancel = true;  // the worker's waits end early
  thread_.Join();
}

QString CServerTestDialog::Heading() const { return heading_->text(); }

void CServerTestDialog::Tick() {
  // ticks_ keeps counting past 3, so Start is posted once, about 300 ms after construction.
  if (++ticks_ == 3) {
    // Posted, so the window has painted itself before the test begins.
    QMetaObject::invokeMethod(this, &CServerTestDialog::Start, Qt::QueuedConnection);
  }
  // Until the worker marks done the timer keeps ticking, which does nothing further after the
  // third tick.
  if (block_.done.load()) timer_->stop();
}

void CServerTestDialog::Start() {
  if (thread_.Running()) return;
  // A copy, so http_ stays as the caller gave it and only the worker's options carry the abort
  // pointer.
  net::HttpOptions http = http_;
  http.abort = &block_.cancel;
  thread_.Start(
      block_,
      [this, http](platform::WorkerBlock&) {
        cddb::RunServerTest(http, host_, [this](std::string_view piece) { Receive(piece); });
      },
      platform::ThreadPriority::Normal);
}

void CServerTestDialog::Receive(std::string_view piece) {
  {
    std::lock_guard<std::mutex> lock(arrivedMutex_);
    // Pieces pile up until ShowArrived takes them, so one post may find several pieces joined and
    // a later post may find nothing.
    arrived_.append(piece);
  }
  // Queued, so the text box is touched only on the dialog's thread.
  QMetaObject::invokeMethod(this, &CServerTestDialog::ShowArrived, Qt::QueuedConnection);
}

void CServerTestDialog::ShowArrived() {
  std::string piece;
  {
    std::lock_guard<std::mutex> lock(arrivedMutex_);
    // The swap empties arrived_ while the lock is held only briefly.
    piece.swap(arrived_);
  }
  shown_ += piece;
  // The box takes lines ended by "\n": CR LF and a lone CR end one line each; a CR at the end of a
  // piece waits for the next one's first byte.
  std::string lines;
  // Example: the pieces "a\r" then "\nb" give "a" with pendingCr_ set, then "\nb", which is one
  // line break and not two; "a\rb" gives "a\nb".
  for (const char c : piece) {
    if (pendingCr_) {
      pendingCr_ = false;
      lines += '\n';
      if (c == '\n') continue;
    }
    if (c == '\r')
      pendingCr_ = true;
    else
      lines += c;
  }
  // A piece that was only a CR, or an empty swap, inserts nothing.
  if (lines.empty()) return;
  // The cursor is a copy moved to the end, so text is appended without moving the box's visible
  // cursor.
  QTextCursor end = box_->textCursor();
  end.movePosition(QTextCursor::End);
  end.insertText(ui::FromAnsi(lines));
  // The view is scrolled to the bottom so the newest text is in sight.
  box_->verticalScrollBar()->setValue(box_->verticalScrollBar()->maximum());
}

void TestCddbServer(const std::string& host, const net::HttpOptions& http, QWidget* parent) {
  // The dialog lives on the stack, so its destructor cancels and joins the worker before this
  // returns.
  CServerTestDialog dialog(host, http, parent);
  dialog.exec();
}

}  // namespace kv::dialogs
