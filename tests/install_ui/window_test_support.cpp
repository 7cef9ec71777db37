/*
 * Shared setup for the installer window tests: one offscreen QApplication made on first use, the
 * embedded pictures loaded once on top of it, a loop that pumps events until a condition holds,
 * and a ModalScript whose 5 ms timer finds each new modal widget, records its title and texts, and
 * hands it to the next queued step. Steps made by Press and PressAfter click a button found by its
 * text with '&' removed and spaces trimmed. TestInstaller and PlayerCabinet build the resource
 * module and the cabinet that the installer under test reads.
 */
#include "tests/install_ui/window_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <stdexcept>

#include "install/ui/ui_resources.h"
#include "platform/datetime.h"
#include "tests/install/cabinet_builder.h"
#include "tests/support/test_support.h"

namespace kv::install::ui::test {

QApplication& App() {
  // The lambda runs once, on the first call. QT_QPA_PLATFORM is set before the application exists
  // so that Qt picks the offscreen platform and needs no display; the flag 1 overwrites any value
  // already in the environment.
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // These are static because QApplication keeps using argc and argv for as long as it lives, so
    // locals of the lambda would dangle.
    static int argc = 1;
    static char name[] = "test_install_ui";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    // Without this, a test that closes its last window would make the application quit for every
    // test after it.
    a->setQuitOnLastWindowClosed(false);
    return a;
  }();
  return *app;
}

const InstallerPictures& Pictures() {
  static const InstallerPictures pictures = [] {
    App();
    common::ResourceModule module;
    AddInstallerUiResources(module);
    std::string error;
    auto p = LoadInstallerPictures(module, &error);
    // A throw leaves the static uninitialised, so the next call to Pictures() tries the load
    // again.
    if (!p) throw std::runtime_error(error);
    return *p;
  }();
  return pictures;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  // Each pass handles events for at most 5 ms and then sleeps 1 ms, so the wait can run a few
  // milliseconds past `ms`. With ms = 0 no pass runs and the result is just the current done().
  while (!done() && clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return done();
}

namespace {

// Makes a mnemonic text such as "&Install " compare equal to "Install".
QString Plain(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }

}  // namespace

// Polling starts at once. The timer fires only while events are processed, for example inside a
// dialog's modal loop, so the script must exist before the code that opens the dialog runs.
ModalScript::ModalScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

ModalScript::~ModalScript() { timer_.stop(); }

QStringList ModalScript::Titles() const {
  QStringList titles;
  for (const Seen& s : seen_) titles << s.title;
  return titles;
}

void ModalScript::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // Each dialog gets exactly one step: a dialog that is already handled, hidden or absent is
  // passed over. Once the steps run out, later dialogs are neither answered nor recorded. Because
  // current_ is a QPointer, a destroyed dialog reads as null, and a new one at the same address
  // still counts as new.
  if (!modal || modal == current_ || !modal->isVisible() || steps_.empty()) return;
  current_ = modal;
  Seen seen{modal->windowTitle(), {}};
  // A message box gives only its main text; any other dialog gives each non-empty label, in
  // findChildren order.
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.texts << box->text();
  } else {
    for (QLabel* label : modal->findChildren<QLabel*>())
      if (!label->text().isEmpty()) seen.texts << label->text();
  }
  seen_.push_back(seen);
  // The step is moved out before the pop, because pop_front destroys the front element.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  // Answered from the loop, not from inside the timer's own call.
  QTimer::singleShot(0, modal, [modal, step] { step(*modal); });
}

ModalScript::Step Press(const QString& buttonText) { return PressAfter(buttonText, {}); }

// `before` runs first, so it can fill in the dialog before the button is pressed. Only the first
// button whose plain text matches is clicked.
ModalScript::Step PressAfter(const QString& buttonText, std::function<void(QWidget&)> before) {
  return [buttonText, before](QWidget& dialog) {
    if (before) before(dialog);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
      if (Plain(button->text()) == buttonText) {
        button->click();
        return;
      }
    // ADD_FAILURE does not stop the step. The dialog is closed so that its modal loop ends and the
    // test does not hang waiting on it.
    ADD_FAILURE() << "no button \"" << buttonText.toStdString() << "\" in \"" << dialog.windowTitle().toStdString()
                  << "\"";
    dialog.close();
  };
}

void Click(QWidget* button) {
  ASSERT_NE(button, nullptr);
  // Push buttons are clicked directly. Any other widget gets a press and a release at its centre,
  // both inside it, which a drawn button needs before it sends.
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    push->click();
    return;
  }
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

TestInstaller::TestInstaller(std::string cab) : cabinet(std::move(cab)) {
  const auto program = kv::test::ReadFile(kv::test::BinaryDir() / "install/programs/kvcd-uninstall");
  // An empty read means the uninstaller program has not been built, so construction fails with a
  // throw.
  if (program.empty()) throw std::runtime_error("kvcd-uninstall is not built");
  uninstaller = *common::CompressToKvzbBuffer(common::ByteView(
      reinterpret_cast<const std::uint8_t*>(program.data()), program.size()));
  module.Add({"MAIN", "CAB", {reinterpret_cast<const std::uint8_t*>(cabinet.data()), cabinet.size()}});
  module.Add({"UNINSTALL", "KVZB", uninstaller});
  AddInstallerUiResources(module);
}

std::vector<std::string> PlayerFiles() { return {"Sites.sav", "kvcdplay", "help/KVCDPlay.hlp", "Categories.sav"}; }

std::string PlayerCabinet(bool damageLastFile) {
  // The timestamp uses kPlayerYear so that tests can check the dates of the installed files
  // against it.
  const platform::DosDateTime when = platform::PackDosDateTime({kPlayerYear, 4, 5, 6, 7, 8});
  kv::test::CabinetBuilder b;
  const int f = b.AddFolder(1, false, 4096);
  b.AddFile(f, "Sites.sav", "sites of the player", 0x20, when.date, when.time);
  b.AddFile(f, "kvcdplay", "#!/bin/sh\nexit 0\n" + std::string(20000, '#'), 0x20, when.date, when.time);
  b.AddFile(f, "help\\KVCDPlay.hlp", "help pages", 0x20, when.date, when.time);
  std::string categories;
  // The loop appends lines until the text reaches 30000 bytes. i * 7919 % 1000 varies the numbers:
  // i = 1 gives "category 919" and i = 2 gives "category 838".
  for (int i = 0; categories.size() < 30000; ++i) categories += "category " + std::to_string(i * 7919 % 1000) + "\n";
  b.AddFile(f, "Categories.sav", categories, 0x20, when.date, when.time);
  std::string cab = b.Build();
  // XOR with the non-zero 0x5A always changes the byte.
  if (damageLastFile) cab[cab.size() - 40] ^= 0x5A;  // inside the last data block: its checksum fails
  return cab;
}

}  // namespace kv::install::ui::test
