#pragma once
// The player's start, in its order, around what main() builds (the settings session, the skin, the
// database, the window and the player core):
//
//   StartupSequence startup(argc, argv);      // the command line; one running copy per user:
//   if (startup.HandedOver()) return 0;       //   a second start hands its command line over, ends
//   ... settings session, QApplication, ExitSequence ...
//   startup.Prepare(*session, skin.splash);   // fonts, the ".dbd" type, the splash while the database loads
//   ... database.Open(), the window, the core ...
//   core.Start(startup.CoreRequest(), error); // the main window opens the drive, reads the disc
//   startup.Finish({...});                    // window shown, splash gone, the 2.1 import offer, the
//                                             // start-up notices; second starts served from now on
//   application.exec();
//
// Thread rules: the user-interface thread.

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/prompter.h"
#include "player/app/command_line.h"
#include "player/app/import_file.h"
#include "player/app/player_core.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/app/single_instance.h"
#include "player/ui/player_fonts.h"

class QSocketNotifier;
class QWidget;

namespace kv::dialogs {
class SplashWindow;
}

namespace kv::kvcdplay {

class ExitSequence;

class StartupSequence final : public QObject {
  Q_OBJECT

 public:
  // Reads the command line (the arguments joined; a drive or image given alone counts as
  // "play" with it) and settles which copy runs: the first start listens on the instance socket;
  // a later one sends its command line (and the desktop's activation token) to the running copy.
  // `socketPath`: where the copies meet; empty for the usual place.
  StartupSequence(int argc, const char* const* argv, std::string socketPath = {});
  ~StartupSequence() override;

  // True when another copy runs and has this start's command line: the program ends (status 0).
  bool HandedOver() const { return handedOver_; }
  // The command line as a text, and what it asks for.
  const std::string& CommandLine() const { return commandLine_; }
  const app::CommandLineRequest& Request() const { return request_; }
  // What PlayerCore::Start is given: the request without its database file, which Finish opens
  // last, after the older version's import offer and the notices.
  app::CommandLineRequest CoreRequest() const;

  // With the QApplication and the settings: makes the program's shared fonts, makes sure the ".dbd"
  // file type is registered, and shows the splash (skin picture 1) when "ShowSplash" is on, until
  // the player window shows.
  void Prepare(app::SettingsSession& settings, const QImage& splashPicture);
  // The shared fonts (after Prepare).
  const ui::PlayerFonts& Fonts() const { return *fonts_; }

  struct Parts {
    QWidget& window;                    // the player window
    app::PlayerCore& core;              // started
    app::SettingsSession& settings;
    app::PlayerDatabase* database;      // null when it could not be opened
    platform::Prompter& prompter;       // the window's boxes
    ExitSequence& exiting;
    app::ImportFrontEnd* importer = nullptr;  // the import's progress; null: at once
    // True while a database window's worker holds the database: second starts then wait (their
    // disc reads and imports would wait for the worker with the window frozen). Null: never.
    std::function<bool()> busy;
    // True while the tray icon is shown: a window hidden through it stays hidden at a second start.
    // Null: no icon.
    std::function<bool()> trayShown;
  };
  // The rest of the start: shows the window (when "MainWindowVisible" is on, or when no tray can
  // bring it back), closes the splash, offers the import of the older version's database, shows the
  // start-up notices (no command line only), then posts the import of the command line's database
  // file (the core's open-database notification), and from then on serves second starts: raises the
  // window (with the activation token it was handed) and lets the core act on the command line. A
  // window hidden through the tray icon stays hidden; with no icon shown it is shown again and
  // "MainWindowVisible" = 1 stored.
  void Finish(const Parts& parts);

  // A second start received (also for tests): raise, then the core acts.
  void OnSecondStart(const app::SecondStart& start);

 signals:
  // After the core acted on a second start.
  void SecondStartServed(const kv::app::SecondStart& start);

 private:
  void Serve();
  void Raise(const app::Activation& activation);

  std::function<bool()> busy_;
  std::function<bool()> trayShown_;
  app::SettingsSession* settings_ = nullptr;
  std::string socketPath_;
  std::string commandLine_;
  app::CommandLineRequest request_;
  bool handedOver_ = false;
  std::unique_ptr<app::InstanceServer> server_;
  std::optional<ui::PlayerFonts> fonts_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QPointer<dialogs::SplashWindow> splash_;
  QPointer<QWidget> window_;
  app::PlayerCore* core_ = nullptr;
};

}  // namespace kv::kvcdplay
