#include "player/kvcdplay/exit_sequence.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "player/app/player_core.h"

namespace kv::kvcdplay {
namespace {

// The pipe from the signal handler to the event loop (a signal is process-wide).
int g_signalPipe[2] = {-1, -1};

void OnSignal(int signalNumber) {
  const int saved = errno;
  const char byte = static_cast<char>(signalNumber);
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

void Handle(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

ExitSequence::ExitSequence() {
  if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "kvcdplay: cannot watch for SIGTERM: %s\n", std::strerror(errno));
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &ExitSequence::OnSignalPipe);
  Handle(SIGTERM, OnSignal);
  Handle(SIGINT, OnSignal);
}

ExitSequence::~ExitSequence() {
  qApp->removeEventFilter(this);
  Handle(SIGTERM, SIG_DFL);
  Handle(SIGINT, SIG_DFL);
  notifier_.reset();
  for (int& fd : g_signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void ExitSequence::OnSignalPipe() {
  char bytes[16];
  ssize_t n;
  while ((n = ::read(g_signalPipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) emit SignalReceived(bytes[i]);
  }
  if (quitRequested_) return;
  quitRequested_ = true;
  // The main loop ends (main's exit steps follow), with every modal loop inside it.
  QCoreApplication::exit(0);
  // Before the main loop runs, exit() leaves a question of the start open: each dialog is answered
  // with its Cancel (No), now and as it shows, until the program is out.
  qApp->installEventFilter(this);
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) CloseSoon(*dialog);
}

void ExitSequence::CloseSoon(QDialog& dialog) {
  QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
}

bool ExitSequence::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show)
    if (auto* dialog = qobject_cast<QDialog*>(watched)) CloseSoon(*dialog);
  return QObject::eventFilter(watched, event);
}

void ExitSequence::RepeatQuitForMainLoop() {
  if (quitRequested_) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void ExitSequence::SaveOnSessionEnd(std::function<bool(std::string& why)> save) {
  save_ = std::move(save);
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!application) return;
  connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
    std::string why;
    if (save_ && !save_(why)) std::fprintf(stderr, "kvcdplay: %s\n", app::NotSavedText(why).c_str());
  });
}

}  // namespace kv::kvcdplay
