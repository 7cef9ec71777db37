#pragma once
// How the player ends besides its window being closed: SIGTERM and SIGINT end the event loop as a
// close does (main's exit steps then stop playback when "StopOnClose" is on and save the settings
// and the index), and the end of the desktop session saves them at once, as the session may end
// the process before the loop returns. A signal that comes while a question of the start is open
// (before the main loop runs) answers it, and every dialog after it, with Cancel or No.
//
// Thread rules: made and used on the user-interface thread after the QApplication; the signal
// handler only writes one byte to a pipe. One object per process.

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QDialog;
class QSocketNotifier;

namespace kv::kvcdplay {

class ExitSequence final : public QObject {
  Q_OBJECT

 public:
  ExitSequence();
  ~ExitSequence() override;  // puts the default handlers back

  // True once SIGTERM or SIGINT arrived.
  bool QuitRequested() const { return quitRequested_; }

  // `save` keeps the settings and the index without stopping (PlayerCore::SaveState); called when
  // the desktop session asks the program to save its data (commitDataRequest). When the session
  // then quits the application, exec() returns and main's exit steps run as after a close.
  void SaveOnSessionEnd(std::function<bool(std::string& why)> save);

  // After a modal loop of the start ended because of a signal: the main loop, which starts later,
  // ends at once.
  void RepeatQuitForMainLoop();

 signals:
  void SignalReceived(int signalNumber);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSignalPipe();
  static void CloseSoon(QDialog& dialog);
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<bool(std::string& why)> save_;
  bool quitRequested_ = false;
};

}  // namespace kv::kvcdplay
