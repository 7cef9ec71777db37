#pragma once
// Support of the installer window tests: the offscreen application, a script that answers the
// modal dialogs as they show, clicks, waiting on the event loop, an installer's resources around
// a test cabinet, and a launcher that records what Finish starts.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <ostream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/kvzb.h"
#include "common/resources.h"
#include "install/ui/installer_pictures.h"
#include "install/ui/program_launcher.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << "{";
  for (const QString& s : l) *os << " \"" << s.toStdString() << "\"";
  *os << " }";
}

namespace kv::install::ui::test {

QApplication& App();
// The window's pictures, from the resources the installer embeds.
const InstallerPictures& Pictures();

// Processes events until `done()` holds or `ms` pass; the final value of `done()`.
bool WaitUntil(const std::function<bool()>& done, int ms = 30000);

// Answers modal dialogs in order: each step gets the dialog that shows next and closes it.
// Every dialog seen is recorded by its title, its text (message boxes) and its label texts.
class ModalScript {
 public:
  using Step = std::function<void(QWidget& dialog)>;
  explicit ModalScript(std::vector<Step> steps = {});
  ~ModalScript();
  void Add(Step step) { steps_.push_back(std::move(step)); }
  struct Seen {
    QString title;
    QStringList texts;  // message box text or the dialog's labels
  };
  const std::vector<Seen>& seen() const { return seen_; }
  bool Finished() const { return steps_.empty(); }
  QStringList Titles() const;

 private:
  void Poll();
  std::deque<Step> steps_;
  std::vector<Seen> seen_;
  QPointer<QWidget> current_;  // null once it is gone: the next dialog may take its address
  QTimer timer_;
};

// Steps: a button of the dialog by its text (without '&', spaces trimmed), a message box button.
ModalScript::Step Press(const QString& buttonText);
// Runs `before` on the dialog, then presses the button.
ModalScript::Step PressAfter(const QString& buttonText, std::function<void(QWidget&)> before);

// Clicks a drawn button (mouse down and up inside) or a push button.
void Click(QWidget* button);

// An installer's resources: "MAIN" (the given cabinet), "UNINSTALL" (the built kvcd-uninstall,
// packed) and the window's own resources.
struct TestInstaller {
  std::string cabinet;
  common::Bytes uninstaller;
  common::ResourceModule module;
  explicit TestInstaller(std::string cab);
};

// The player's files as the tests install them: a program, the lists, the help file in a subfolder,
// dated 2003-04-05 06:07:08.
std::string PlayerCabinet(bool damageLastFile = false);
// Their names below the target, in cabinet order.
std::vector<std::string> PlayerFiles();
constexpr int kPlayerYear = 2003;

class RecordingLauncher : public ProgramLauncher {
 public:
  std::vector<std::pair<std::string, std::string>> started;
  bool Start(const std::string& program, const std::string& folder) override {
    started.emplace_back(program, folder);
    return true;
  }
};

}  // namespace kv::install::ui::test
