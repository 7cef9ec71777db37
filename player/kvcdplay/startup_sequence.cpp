#include "player/kvcdplay/startup_sequence.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

#include "player/app/shell_integration.h"
#include "player/app/startup_steps.h"
#include "player/dialogs/startup/splash_window.h"
#include "player/dialogs/startup/startup_notices.h"
#include "player/kvcdplay/exit_sequence.h"
#include "player/kvcdplay/x11_activation.h"

namespace kv::kvcdplay {
namespace {

// How often a second start that waits for a database worker is looked at again.
constexpr int kBusyRetryMs = 200;

// A drive or image given alone is played as "play" would play it.
std::string EffectiveCommandLine(int argc, const char* const* argv) {
  const std::string joined = app::JoinArguments(argc, argv);
  if (argc == 2 && app::ParseCommandLine(joined) == app::CommandLineRequest{}) {
    const app::CommandLineRequest asPlay = app::ParseCommandLine("play " + joined);
    if (!asPlay.drive.empty()) return "play " + joined;
  }
  return joined;
}

}  // namespace

StartupSequence::StartupSequence(int argc, const char* const* argv, std::string socketPath)
    : socketPath_(socketPath.empty() ? app::InstanceSocketPath() : std::move(socketPath)),
      commandLine_(EffectiveCommandLine(argc, argv)),
      request_(app::ParseCommandLine(commandLine_)) {
  // A name alone that no form takes (a device under another name) is still tried as the source.
  if (request_ == app::CommandLineRequest{} && argc == 2) request_.drive = argv[1];
  if (socketPath_.empty()) {
    std::fprintf(stderr, "kvcdplay: no private folder for the instance socket; a second start will not find this one\n");
    return;
  }
  server_ = app::InstanceServer::Listen(socketPath_);
  if (server_) return;
  handedOver_ = app::SendToRunningCopy(socketPath_, commandLine_, app::ActivationFromEnvironment());
  if (!handedOver_)
    std::fprintf(stderr, "kvcdplay: cannot listen at %s, and no running copy answers there\n", socketPath_.c_str());
}

app::CommandLineRequest StartupSequence::CoreRequest() const {
  app::CommandLineRequest request = request_;
  request.databasePath.clear();
  return request;
}

StartupSequence::~StartupSequence() {
  notifier_.reset();
  if (splash_) delete splash_.data();
}

void StartupSequence::Prepare(app::SettingsSession& settings, const QImage& splashPicture) {
  fonts_ = ui::PlayerFonts::FromSystem();
  app::ShellIntegration shell(settings.Registry());
  if (!shell.EnsureDatabaseFileType())
    std::fprintf(stderr, "kvcdplay: the .dbd file type could not be registered with the desktop\n");
  if (settings.Current().showSplash != 0) {
    splash_ = new dialogs::SplashWindow(splashPicture);
    splash_->ShowNow();
  }
}

void StartupSequence::Finish(const Parts& parts) {
  window_ = &parts.window;
  core_ = &parts.core;
  // A hidden player comes back through its tray icon; without a tray it would be out of reach.
  if (parts.settings.Current().mainWindowVisible != 0 || !QSystemTrayIcon::isSystemTrayAvailable())
    parts.window.show();
  if (splash_) splash_->close();

  if (parts.database && !parts.exiting.QuitRequested()) {
    app::ImportAtOnce atOnce(db::ImportMode::Keep);
    // Discs the import brought in may name the disc in the drive: it is read again.
    if (app::OfferOlderVersionImport(parts.settings, *parts.database, parts.prompter,
                                     parts.importer ? *parts.importer : atOnce,
                                     [&exiting = parts.exiting] { return exiting.QuitRequested(); }))
      parts.core.Engine().ReloadDisc();
  }
  app::ShellIntegration shell(parts.settings.Registry());
  dialogs::RunStartupNotices(parts.settings, shell, parts.prompter, commandLine_, &parts.window,
                             [&exiting = parts.exiting] { return exiting.QuitRequested(); });
  parts.exiting.RepeatQuitForMainLoop();
  parts.exiting.SaveOnSessionEnd([core = &parts.core](std::string& why) {
    const bool saved = core->SaveState();
    why = core->LastProblem();
    return saved;
  });

  // A database file of the command line is imported last, once every question of the start is answered.
  if (!request_.databasePath.empty()) parts.core.OpenDatabaseLater(request_.databasePath);

  busy_ = parts.busy;
  trayShown_ = parts.trayShown;
  settings_ = &parts.settings;
  if (server_) {
    notifier_ = std::make_unique<QSocketNotifier>(server_->fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StartupSequence::Serve);
  }
}

void StartupSequence::Serve() {
  // A message box of a second start runs its own loop: the next one waits until it is closed.
  notifier_->setEnabled(false);
  if (busy_ && busy_()) {
    // The connection stays queued; the notifier fires again once it is enabled.
    QTimer::singleShot(kBusyRetryMs, this, [this] {
      if (notifier_) notifier_->setEnabled(true);
    });
    return;
  }
  server_->Serve([this](const app::SecondStart& start) { OnSecondStart(start); });
  notifier_->setEnabled(true);
}

void StartupSequence::OnSecondStart(const app::SecondStart& start) {
  Raise(start.activation);
  if (core_) core_->OnSecondStart(start);
  emit SecondStartServed(start);
}

void StartupSequence::Raise(const app::Activation& activation) {
  if (!window_) return;
  if (!window_->isVisible()) {
    // Hidden through the tray: the icon brings it back, not another start.
    if (trayShown_ && trayShown_()) return;
    window_->show();
    if (settings_ && settings_->Current().mainWindowVisible == 0)
      settings_->Change([](settings::Settings& s) { s.mainWindowVisible = 1; });
  }
  // The Wayland plugin takes the token from the environment on the next activation request.
  if (!activation.xdgActivationToken.empty() && QGuiApplication::platformName() == QLatin1String("wayland"))
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation.xdgActivationToken));
  window_->show();
  if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  // The last active pop-up (an open dialog) comes to the front, else the window.
  QWidget* front = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window_.data();
  front->raise();
  if (!activation.desktopStartupId.empty() && QGuiApplication::platformName() == QLatin1String("xcb"))
    ActivateOnX11(*front, activation.desktopStartupId);
  else
    front->activateWindow();
}

}  // namespace kv::kvcdplay
