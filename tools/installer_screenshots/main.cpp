// kvcd-installer-screenshots: runs the installer window offscreen over its real payload into a
// scratch folder and writes a picture of every page and dialog, in both layouts, for people:
//   kvcd-installer-screenshots OUTPUT_DIR
// The copying page is taken while the file-copy error holds the extraction (a read-only file in
// the target); the failure page after that error is answered Abort. Nothing outside the scratch
// folder and a private HOME is touched.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>
#include <sys/stat.h>

#include "install/file_ops.h"
#include "install/programs/program_resources.h"
#include "install/ui/installer_pictures.h"
#include "install/ui/installer_window.h"
#include "install/ui/ui_resources.h"
#include "platform/registry.h"

namespace {

using namespace kv::install::ui;

QString g_out;
int g_failures = 0;

bool WaitUntil(const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return done();
}

// The widget as it shows: a shaped window keeps only its shape, the rest transparent.
void Save(QWidget& widget, const QString& name) {
  QApplication::processEvents();
  QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  if (!widget.mask().isEmpty()) {
    QImage alpha(image.size(), QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    QPainter p(&alpha);
    p.setClipRegion(widget.mask());
    p.drawImage(0, 0, image);
    p.end();
    image = alpha;
  }
  const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    ++g_failures;
  }
  std::printf("%s\n", qPrintable(path));
}

// Handles the modal dialogs in the order they come.
class Dialogs {
 public:
  using Step = std::function<void(QWidget&)>;
  Dialogs() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty() && !QApplication::activeModalWidget(); }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == current_ || steps_.empty()) return;
    current_ = modal;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    QTimer::singleShot(50, modal, [modal, step] { step(*modal); });
  }
  std::deque<Step> steps_;
  QPointer<QWidget> current_;
  QTimer timer_;
};

void PressButton(QWidget& dialog, const QString& text) {
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
    if (b->text().remove(QLatin1Char('&')).trimmed() == text) {
      b->click();
      return;
    }
  std::fprintf(stderr, "no button %s in %s\n", qPrintable(text), qPrintable(dialog.windowTitle()));
  ++g_failures;
  dialog.close();
}

Dialogs::Step ShotAndPress(const QString& name, const QString& button) {
  return [name, button](QWidget& dialog) {
    if (!name.isEmpty()) Save(dialog, name);
    PressButton(dialog, button);
  };
}

void ClickInstall(InstallerWindow& window) {
  if (auto* push = qobject_cast<QPushButton*>(window.ButtonFor(kRequestInstall))) push->click();
  else window.PostRequest(kRequestInstall);
}

void RunLayout(Layout layout, const kv::common::ResourceModule& resources, const InstallerPictures& pictures,
               const QString& scratch) {
  const QString prefix = layout == Layout::Skinned ? QStringLiteral("skinned-") : QStringLiteral("plain-");
  kv::platform::Registry registry;
  struct NoLaunch : ProgramLauncher {
    bool Start(const std::string&, const std::string&) override { return true; }
  } launcher;
  const QString target = scratch + QLatin1Char('/') + prefix.chopped(1) + QStringLiteral("/Corvane/KV-CDPlayer25");
  QDir().mkpath(target);
  // The last file of the payload is there already, read-only: the extraction stops on it.
  const QString locked = target + QStringLiteral("/Categories.sav");
  { QFile f(locked); f.open(QIODevice::WriteOnly); f.write("an older list"); }
  ::chmod(QFile::encodeName(locked).constData(), 0444);
  bool lowSpace = false;
  InstallerWindowOptions options{layout, target.toStdString(), [&lowSpace](const std::string& path) -> std::int64_t {
                                   return lowSpace ? 1536 : kv::install::FreeKilobytes(path);
                                 }};
  for (bool abort : {false, true}) {
    Dialogs dialogs;
    dialogs.Then(ShotAndPress(abort ? QString() : prefix + QStringLiteral("licence"), QStringLiteral("Yes")));
    dialogs.Then(ShotAndPress(abort ? QString() : prefix + QStringLiteral("information"), QStringLiteral("OK")));
    InstallerWindow window(resources, pictures, registry, launcher, options);
    window.show();
    WaitUntil([&] { return dialogs.Done(); });
    if (!abort) {
      Save(window, prefix + QStringLiteral("choosing"));
      // The free-space warning, then Back.
      lowSpace = true;
      dialogs.Then(ShotAndPress(prefix + QStringLiteral("free-space-warning"), QStringLiteral("<<  Back")));
      ClickInstall(window);
      WaitUntil([&] { return dialogs.Done(); });
      lowSpace = false;
      // The folder message for a target that is a file.
      window.targetBox()->setText(locked);
      dialogs.Then(ShotAndPress(prefix + QStringLiteral("folder-message"), QStringLiteral("OK")));
      ClickInstall(window);
      WaitUntil([&] { return dialogs.Done(); });
      window.targetBox()->setText(target);
      // Copying, held by the file-copy error; the abort question over it, answered No; then Ignore.
      InstallerWindow* w = &window;
      dialogs.Then([w, prefix](QWidget& dialog) {
        Save(*w, prefix + QStringLiteral("copying"));
        Save(dialog, prefix + QStringLiteral("file-copy-error"));
        w->PostRequest(kRequestAbortQuestion);
      });
      dialogs.Then(ShotAndPress(prefix + QStringLiteral("abort-question"), QStringLiteral("No")));
      dialogs.Then(ShotAndPress(QString(), QStringLiteral("Ignore")));
      ClickInstall(window);
      WaitUntil([&] { return window.state() == kv::install::InstallState::Finished && dialogs.Done(); });
      Save(window, prefix + QStringLiteral("success"));
    } else {
      dialogs.Then(ShotAndPress(QString(), QStringLiteral("Abort")));
      ClickInstall(window);
      WaitUntil([&] { return window.state() == kv::install::InstallState::Finished && dialogs.Done(); });
      Save(window, prefix + QStringLiteral("failure"));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvcd-installer-screenshots OUTPUT_DIR\n");
    return 2;
  }
  g_out = QString::fromLocal8Bit(argv[1]);
  // A short scratch path, so the folder box shows the whole of it as it would a usual one.
  QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/kv-XXXXXX"));
  // A private HOME: the registry and the menu entries of these runs go there.
  qputenv("HOME", QFile::encodeName(scratch.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path() + QStringLiteral("/.local/share")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path() + QStringLiteral("/.config")));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  char* qtArgv[] = {argv[0], nullptr};
  int qtArgc = 1;
  QApplication app(qtArgc, qtArgv);
  QDir().mkpath(g_out);
  kv::common::ResourceModule resources = kv::install::ProgramResources();
  AddInstallerUiResources(resources);
  std::string error;
  const auto pictures = LoadInstallerPictures(resources, &error);
  if (!pictures) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  for (Layout layout : {Layout::Skinned, Layout::Plain}) RunLayout(layout, resources, *pictures, scratch.path());
  return g_failures == 0 ? 0 : 1;
}
