// The windows of the start on the offscreen platform: the splash, the welcome window with its tips,
// the default-player notice, the about box, and the notices a start runs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

#include "platform/registry_memory.h"
#include "platform/secret_store.h"
#include "platform/string_table.h"
#include "player/app/settings_session.h"
#include "player/app/shell_integration.h"
#include "player/app/startup_steps.h"
#include "player/dialogs/startup/about_box.h"
#include "player/dialogs/startup/default_player_notice.h"
#include "player/dialogs/startup/splash_window.h"
#include "player/dialogs/startup/startup_notices.h"
#include "player/dialogs/startup/welcome_dialog.h"
#include "player/ui/qt_text.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"
#include "tests/startup/when_shown.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs {
namespace {

using test::WhenShown;
using ui::test::App;

// These are settings kept in a registry over a memory hive, so a test can read back what the
// session wrote through Stored without any file.
struct Settings {
  std::shared_ptr<platform::MemoryHiveStorage> storage = std::make_shared<platform::MemoryHiveStorage>();
  platform::Registry registry{storage};
  std::unique_ptr<platform::SecretStore> secrets = platform::MakeSessionSecretStore();
  app::SettingsSession session{registry, *secrets};
  std::optional<std::uint32_t> Stored(const char* name) {
    // Stored reads a DWORD from the player's prefs key of the current user. The result is compared
    // as an optional, so a missing value does not match 0.
    return registry.ReadDword(platform::Hive::CurrentUser, "Software\\Corvane\\KV-CDPlayer 2.5\\prefs", name);
  }
};

// The desktop files in a scratch folder; the desktop tools are not run.
struct Shell {
  // The stub program file gives ShellIntegration a program path that exists inside the scratch
  // folder.
  Shell() {
    std::filesystem::create_directories(dir / "bin");
    test::WriteFile(program, "#!/bin/sh\n");
  }
  Settings settings;
  test::ScratchDir dir;
  std::string program = (dir / "bin/kvcdplay").string();
  // The runner returns true for every command, so each desktop tool call counts as succeeded.
  app::ShellIntegration shell{settings.registry, program, app::XdgPlaces{dir.str() + "/data", dir.str() + "/config"},
                              [](const std::vector<std::string>&) { return true; }};
};

TEST(SplashWindowTest, CentredGreyWithoutItsPictureAndGoneWhenAnotherWindowShows) {
  App();
  // The splash is centred with the remainder dropped. For example, (1024 - 529) / 2 = 247 and (768
  // - 169) / 2 = 299. On the second screen the offset is added to its left edge: 1920 + (1280 -
  // 529) / 2 = 1920 + 375.
  EXPECT_EQ(SplashWindow::PlaceOn(QRect(0, 0, 1024, 768)), QRect(247, 299, 529, 169));
  EXPECT_EQ(SplashWindow::PlaceOn(QRect(1920, 0, 1280, 1024)), QRect(1920 + 375, 427, 529, 169));

  // The picture has the wrong size, so the splash keeps 529x169 and paints plain grey. The test
  // checks this at two opposite corners.
  QPointer<SplashWindow> splash = new SplashWindow(QImage(10, 10, QImage::Format_RGB32));  // wrong size
  splash->ShowNow();
  ASSERT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->size(), QSize(529, 169));
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  const QImage face = splash->grab().toImage();
  EXPECT_EQ(face.pixelColor(0, 0), QColor(192, 192, 192));
  EXPECT_EQ(face.pixelColor(528, 168), QColor(192, 192, 192));

  // A message of the start (here the damaged-database notice) must not be hidden behind it.
  QMessageBox box(QMessageBox::Information, QStringLiteral("KV-CDPlayer 2.5"), QStringLiteral("a message"));
  box.show();
  // The splash may go away through a deferred delete, so the queued deletions are run first. After
  // that the QPointer is either null or points to a hidden window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull() || !splash->isVisible());
  box.close();
}

TEST(SplashWindowTest, ShowsPictureOne) {
  App();
  QImage picture(529, 169, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 30));
  SplashWindow splash(picture);
  // The splash lives on the stack here, so it must not delete itself when it closes.
  splash.setAttribute(Qt::WA_DeleteOnClose, false);
  // The point (264, 84) is the middle of 529x169, inside the painted picture.
  EXPECT_EQ(splash.grab().toImage().pixelColor(264, 84), QColor(10, 20, 30));
}

// The stored index afterwards is (stored + clicks) mod 29, plus one. For example, 5 + 2 gives 8,
// 28 + 1 wraps to 1, and 100 gives 13 + 1 = 14. Ticking the box stores ShowBienvenue as 0.
TEST(WelcomeTest, TipsGoOnFromTheStoredIndexAndTheCheckBoxIsKept) {
  App();
  struct Case {
    const char* what;
    int storedIndex;
    int nextClicks;
    bool tick;
    int expectedIndex;
    std::uint32_t expectedShow;
  } cases[] = {
      {"the stored tip, then the next one is stored", 5, 0, false, 6, 1},
      {"two more tips, and not again", 5, 2, true, 8, 0},
      {"round past the last tip", 28, 1, false, 1, 1},
      {"an index out of range still names a tip", 100, 0, false, (100 % 29) + 1, 1},
  };
  for (const Case& c : cases) {
    // Each case gets fresh settings, so no index or flag carries over from the one before.
    Settings s;
    s.session.Change([&](settings::Settings& edit) { edit.indexOfTheTip = c.storedIndex; });
    QString firstTip;
    QString lastTip;
    // The handler runs while the welcome window is open. accept() ends it, and only then does
    // RunWelcome return.
    WhenShown<WelcomeDialog>([&](WelcomeDialog& welcome) {
      firstTip = welcome.ShownTipText();
      EXPECT_FALSE(welcome.findChild<QCheckBox*>(QStringLiteral("dontShow"))->isChecked());
      for (int i = 0; i < c.nextClicks; ++i) welcome.findChild<QPushButton*>(QStringLiteral("nextTip"))->click();
      if (c.tick) welcome.findChild<QCheckBox*>(QStringLiteral("dontShow"))->setChecked(true);
      lastTip = welcome.ShownTipText();
      welcome.accept();
    });
    RunWelcome(s.session, nullptr);
    EXPECT_EQ(firstTip, ui::FromAnsi(app::TipText(c.storedIndex))) << c.what;
    EXPECT_EQ(lastTip, ui::FromAnsi(app::TipText(c.storedIndex + c.nextClicks))) << c.what;
    EXPECT_EQ(s.session.Current().indexOfTheTip, c.expectedIndex) << c.what;
    // The values are checked in the registry as well as in the session, since both must change.
    EXPECT_EQ(s.Stored("IndexOfTheTip"), std::optional<std::uint32_t>(c.expectedIndex)) << c.what;
    EXPECT_EQ(s.Stored("ShowBienvenue"), std::optional<std::uint32_t>(c.expectedShow)) << c.what;
  }
}

// All three runs share one Shell and one prompter, so each run starts from what the one before
// left. First Return closes the notice, then the button makes the player the default, then the
// check box turns the notice off.
TEST(DefaultPlayerNoticeTest, ButtonMakesTheDefaultAndTheCheckBoxEndsTheNotice) {
  App();
  Shell f;
  test::FakePrompter prompter;
  ASSERT_FALSE(f.shell.IsDefaultCdPlayer());
  // Enter closes the notice: the player does not take the CD role without the button.
  WhenShown<DefaultPlayerNotice>([](DefaultPlayerNotice& notice) { QTest::keyClick(&notice, Qt::Key_Return); });
  RunDefaultPlayerNotice(f.settings.session, f.shell, prompter, nullptr);
  EXPECT_FALSE(f.shell.IsDefaultCdPlayer());
  // Closing without the button leaves the role as it was and sends no message to the prompter.
  EXPECT_TRUE(prompter.Calls().empty());

  WhenShown<DefaultPlayerNotice>([](DefaultPlayerNotice& notice) {
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("Default CD Player"));
    EXPECT_EQ(notice.findChild<QCheckBox*>(QStringLiteral("dontShow"))->text(),
              QStringLiteral("Do not display this message in the future"));
    notice.findChild<QPushButton*>(QStringLiteral("makeDefault"))->click();
  });
  RunDefaultPlayerNotice(f.settings.session, f.shell, prompter, nullptr);
  EXPECT_TRUE(f.shell.IsDefaultCdPlayer());
  EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Inform),
            std::vector<std::string>{"Corvane KV-CDPlayer is now the default CD player!"});
  EXPECT_EQ(f.settings.session.Current().showWarning, 1) << "the check box was left alone";

  WhenShown<DefaultPlayerNotice>([](DefaultPlayerNotice& notice) {
    notice.findChild<QCheckBox*>(QStringLiteral("dontShow"))->setChecked(true);
    notice.reject();
  });
  RunDefaultPlayerNotice(f.settings.session, f.shell, prompter, nullptr);
  // The unticked-then-ticked box turns ShowWarning to 0, both in the session and in the hive.
  EXPECT_EQ(f.settings.session.Current().showWarning, 0);
  EXPECT_EQ(f.settings.Stored("ShowWarning"), std::optional<std::uint32_t>(0));
}

// The notices of a start come in their order; with a command line none shows.
TEST(StartupNoticesRunTest, OrderAndCommandLine) {
  App();
  Shell f;
  test::FakePrompter prompter;
  std::vector<std::string> shown;
  // The welcome handler is registered only inside the notice's handler, so it can match only a
  // welcome that comes after the default-player notice.
  WhenShown<DefaultPlayerNotice>([&](DefaultPlayerNotice& notice) {
    shown.push_back("default player");
    notice.reject();
    WhenShown<WelcomeDialog>([&](WelcomeDialog& welcome) {
      shown.push_back("welcome");
      welcome.accept();
    });
  });
  // An empty command line and no end request let both notices run, one after the other.
  RunStartupNotices(f.settings.session, f.shell, prompter, "", nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"default player", "welcome"}));

  shown.clear();
  RunStartupNotices(f.settings.session, f.shell, prompter, "play /dev/sr0", nullptr);
  // The last argument is asked whether the start should end. Since it always answers yes, no
  // notice opens.
  RunStartupNotices(f.settings.session, f.shell, prompter, "", nullptr, [] { return true; });
  EXPECT_TRUE(shown.empty()) << "a start with a command line, or one asked to end, shows none";
  QCoreApplication::processEvents();
}

TEST(AboutBoxTest, NameVersionCopyrightAndLibraries) {
  App();
  AboutBox about(QImage(529, 169, QImage::Format_RGB32));
  const QList<QLabel*> labels = about.findChildren<QLabel*>();
  QStringList texts;
  for (const QLabel* label : labels) texts << label->text();
  const QString all = texts.join(QLatin1Char('\n'));
  EXPECT_TRUE(all.contains(QStringLiteral("KV-CDPlayer 2.5"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("02.50"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Copyright"))) << all.toStdString();
  const auto* libraries = about.findChild<QTreeWidget*>(QStringLiteral("libraries"));
  ASSERT_NE(libraries, nullptr);
  // The list has one row for each entry of UsedLibraries. The first row is Qt, with the version
  // the program runs on as reported by qVersion.
  ASSERT_EQ(libraries->topLevelItemCount(), static_cast<int>(UsedLibraries().size()));
  EXPECT_TRUE(libraries->topLevelItem(0)->text(0).contains(QString::fromLatin1(qVersion())));
  // Column 1 of each row holds the library's licence.
  for (int i = 0; i < libraries->topLevelItemCount(); ++i)
    EXPECT_FALSE(libraries->topLevelItem(i)->text(1).isEmpty()) << "every library with its licence";
}

}  // namespace
}  // namespace kv::dialogs
