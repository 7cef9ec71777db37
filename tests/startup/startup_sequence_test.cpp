// The start of the window program in its order, in one process on the offscreen platform: the
// window, the splash, the older version's import offer, the notices, and the end asked by a signal.

#include "player/kvcdplay/startup_sequence.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <optional>

#include "player/database/database_file.h"
#include "tests/database/db_fixture.h"
#include "player/dialogs/startup/default_player_notice.h"
#include "player/dialogs/startup/splash_window.h"
#include "player/dialogs/startup/welcome_dialog.h"
#include "player/kvcdplay/exit_sequence.h"
#include "player/playback/audio_sink.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"
#include "tests/startup/when_shown.h"
#include "tests/ui/qt_test_app.h"

namespace kv::kvcdplay {
namespace {

using test::WhenShown;
using ui::test::App;

struct StartFixture {
  explicit StartFixture(std::vector<const char*> args) {
    session->Change([](settings::Settings& s) { s.cddbAutoConnect = 0; });
    sources.drives = {{"/dev/sr0", app::testing::Disc(5)}};
    // The older version's database beside the database folder.
    std::filesystem::create_directories(dir / "KV-CDPlayer21");
    test::WriteFile(dir / "KV-CDPlayer21" / "KVCDPlay.dbd", db::DatabaseHeader());
    EXPECT_TRUE(database.Open());
    args.insert(args.begin(), "kvcdplay");
    startup = std::make_unique<StartupSequence>(static_cast<int>(args.size()), args.data(),
                                                (dir / "KVCDPlayer25Class").string());
    core = std::make_unique<app::PlayerCore>(*session, &database, sources, playback::MakeNullSink(),
                                             app::PlayerFrontEnd{view, prompter, chooser}, false, 1);
  }
  // The core started, with no import offer and no notices to come at Finish.
  void StartWithoutQuestions() {
    session->Change([](settings::Settings& s) {
      s.autoImportV21 = 1;
      s.showWarning = 0;
      s.showBienvenue = 0;
    });
    std::string error;
    ASSERT_TRUE(core->Start(startup->CoreRequest(), error)) << error;
  }
  // A dialog answer that was never needed must not answer the next test's dialog.
  ~StartFixture() {
    for (QTimer* t : App().findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) delete t;
  }
  QApplication& application = App();  // before the window
  test::ScratchDir dir;
  app::testing::MemorySettings memory;
  std::unique_ptr<app::SettingsSession> session = memory.Open();
  app::testing::FakeSources sources;
  app::testing::FakeView view;
  test::FakePrompter prompter;
  cddb::NthMatchChooser chooser{1};
  app::PlayerDatabase database{*session, prompter, {}, dir / "kvcd"};
  std::unique_ptr<StartupSequence> startup;
  std::unique_ptr<app::PlayerCore> core;
  QWidget window;
};

TEST(StartupSequenceTest, WithoutCommandLineTheStepsComeInTheirOrder) {
  StartFixture f({});
  ASSERT_FALSE(f.startup->HandedOver());
  EXPECT_EQ(f.startup->CommandLine(), "");
  std::vector<std::string> steps;
  f.startup->Prepare(*f.session, QImage());
  QPointer<dialogs::SplashWindow> splash;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* s = qobject_cast<dialogs::SplashWindow*>(w); s && s->isVisible()) splash = s;
  ASSERT_FALSE(splash.isNull()) << "\"ShowSplash\" is on";
  std::string error;
  ASSERT_TRUE(f.core->Start(f.startup->Request(), error)) << error;

  f.prompter.whileAsking = [&](int id) {
    steps.push_back("question " + std::to_string(id));
    EXPECT_TRUE(f.window.isVisible()) << "the window is up before the questions";
    EXPECT_TRUE(splash.isNull() || !splash->isVisible()) << "the splash is gone";
  };
  f.prompter.answer = false;
  WhenShown<dialogs::DefaultPlayerNotice>([&](dialogs::DefaultPlayerNotice& notice) {
    steps.push_back("default player notice");
    notice.reject();
    WhenShown<dialogs::WelcomeDialog>([&](dialogs::WelcomeDialog& welcome) {
      steps.push_back("welcome");
      welcome.accept();
    });
  });
  ExitSequence exiting;
  f.startup->Finish({f.window, *f.core, *f.session, &f.database, f.prompter, exiting});
  EXPECT_EQ(steps, (std::vector<std::string>{"question 103", "default player notice", "welcome"}));
  EXPECT_EQ(f.session->Current().autoImportV21, 1);
}

TEST(StartupSequenceTest, WithACommandLineNoNoticesShow) {
  StartFixture f({"play", "/dev/sr0", "3"});
  EXPECT_EQ(f.startup->Request().drive, "/dev/sr0");
  EXPECT_EQ(f.startup->Request().track, 3);
  f.session->Change([](settings::Settings& s) { s.autoImportV21 = 1; });
  std::string error;
  ASSERT_TRUE(f.core->Start(f.startup->Request(), error)) << error;
  bool noticeShown = false;
  WhenShown<QDialog>([&](QDialog& dialog) {
    noticeShown = true;
    dialog.reject();
  });
  ExitSequence exiting;
  f.startup->Finish({f.window, *f.core, *f.session, &f.database, f.prompter, exiting});
  QTimer::singleShot(100, &App(), [] { QCoreApplication::quit(); });
  App().exec();
  EXPECT_FALSE(noticeShown);
  EXPECT_TRUE(f.prompter.Calls().empty()) << "the import offer was made once already";
  EXPECT_EQ(f.core->Engine().CurrentIndex(), 2);
}

// A database file on the command line is imported after the older version's import offer, not
// while its question is open.
TEST(StartupSequenceTest, ACommandLineDatabaseIsImportedAfterTheOlderVersionsOffer) {
  test::ScratchDir other;
  {
    db::Database source(other.path());
    ASSERT_TRUE(source.Open());
    ASSERT_TRUE(db::testing::SaveDisc(source, 0x44, 0, "Brought In"));
    ASSERT_TRUE(source.SaveIndex());
  }
  const std::string file = (other / db::kDatabaseFileName).string();
  StartFixture f({file.c_str()});
  EXPECT_EQ(f.startup->Request().databasePath, file);
  EXPECT_TRUE(f.startup->CoreRequest().databasePath.empty());
  std::string error;
  ASSERT_TRUE(f.core->Start(f.startup->CoreRequest(), error)) << error;
  std::optional<std::size_t> discsAtTheQuestion;
  f.prompter.whileAsking = [&](int id) {
    if (id == 103) discsAtTheQuestion = f.database.Database().Index().Count();
  };
  f.prompter.answer = false;
  const std::size_t before = f.database.Database().Index().Count();  // the disc in the drive
  ExitSequence exiting;
  f.startup->Finish({f.window, *f.core, *f.session, &f.database, f.prompter, exiting});
  EXPECT_EQ(discsAtTheQuestion, std::optional<std::size_t>(before));
  EXPECT_EQ(f.database.Database().Index().Count(), before + 1);
  EXPECT_TRUE(f.core->PendingDatabasePath().empty());
}

// A second start that comes while a database window's worker holds the database waits until the
// worker is done: serving it then would read the disc (or import) on this thread and wait for the
// worker with the window frozen.
TEST(StartupSequenceTest, SecondStartsWaitWhileADatabaseWorkerHoldsTheDatabase) {
  StartFixture f({});
  ASSERT_NO_FATAL_FAILURE(f.StartWithoutQuestions());
  std::vector<std::string> served;
  QObject::connect(f.startup.get(), &StartupSequence::SecondStartServed,
                   [&](const app::SecondStart& start) { served.push_back(start.commandLine); });
  bool busy = true;
  ExitSequence exiting;
  f.startup->Finish({f.window, *f.core, *f.session, &f.database, f.prompter, exiting, nullptr, [&] { return busy; }});

  std::vector<const char*> args{"kvcdplay", "play", "/dev/sr0", "2"};
  StartupSequence second(static_cast<int>(args.size()), args.data(), (f.dir / "KVCDPlayer25Class").string());
  ASSERT_TRUE(second.HandedOver());
  QTest::qWait(600);
  EXPECT_TRUE(served.empty()) << "served while the database was held";
  busy = false;
  for (int waited = 0; served.empty() && waited < 3000; waited += 50) QTest::qWait(50);
  EXPECT_EQ(served, std::vector<std::string>{"play /dev/sr0 2"});
  EXPECT_EQ(f.core->Engine().CurrentIndex(), 1);
}

// A second start brings a visible window forward; a window hidden through the tray icon stays
// hidden while the icon is there, else it shows again and is stored as shown (the next start
// would hide it once more). The command line is acted on either way.
TEST(StartupSequenceTest, ASecondStartShowsAHiddenWindowOnlyWithoutTheTrayIcon) {
  struct Case {
    const char* what;
    bool windowHidden;
    std::optional<bool> trayShown;  // none: no predicate
    bool visibleAfter;
    int storedAfter;
  };
  const Case cases[] = {
      {"hidden, icon shown", true, true, false, 0},
      {"hidden, icon gone", true, false, true, 1},
      {"hidden, no tray", true, std::nullopt, true, 1},
      {"visible, icon shown", false, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartFixture f({});
    ASSERT_NO_FATAL_FAILURE(f.StartWithoutQuestions());
    ExitSequence exiting;
    StartupSequence::Parts parts{f.window, *f.core, *f.session, &f.database, f.prompter, exiting};
    if (c.trayShown) parts.trayShown = [shown = *c.trayShown] { return shown; };
    f.startup->Finish(parts);
    if (c.windowHidden) {
      f.window.hide();
      f.session->Change([](settings::Settings& s) { s.mainWindowVisible = 0; });
    }
    f.startup->OnSecondStart({"play /dev/sr0 2", false, {}});
    EXPECT_EQ(f.window.isVisible(), c.visibleAfter);
    EXPECT_EQ(f.session->Current().mainWindowVisible, c.storedAfter);
    EXPECT_EQ(f.core->Engine().CurrentIndex(), 1);
  }
}

// SIGTERM while a notice of the start is open: the notice ends, no other comes, and the main loop
// that follows ends at once, so the exit steps run.
TEST(StartupSequenceTest, SigtermDuringTheNoticesEndsTheProgram) {
  StartFixture f({});
  f.session->Change([](settings::Settings& s) { s.autoImportV21 = 1; });
  std::string error;
  ASSERT_TRUE(f.core->Start(f.startup->Request(), error)) << error;
  bool welcomeShown = false;
  WhenShown<dialogs::DefaultPlayerNotice>([&](dialogs::DefaultPlayerNotice&) { std::raise(SIGTERM); });
  WhenShown<dialogs::WelcomeDialog>([&](dialogs::WelcomeDialog& welcome) {
    welcomeShown = true;
    welcome.accept();
  });
  ExitSequence exiting;
  f.startup->Finish({f.window, *f.core, *f.session, &f.database, f.prompter, exiting});
  EXPECT_TRUE(exiting.QuitRequested());
  bool endedByTheSafetyTimer = false;
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [&] {
    endedByTheSafetyTimer = true;
    QCoreApplication::quit();
  });
  safety.start(3000);
  App().exec();
  EXPECT_FALSE(endedByTheSafetyTimer) << "the main loop ran on after the signal";
  EXPECT_FALSE(welcomeShown);
}

}  // namespace
}  // namespace kv::kvcdplay
