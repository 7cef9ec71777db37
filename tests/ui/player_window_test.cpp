// The player window on the real engine (a simulated drive with a five-track disc): buttons, keys and
// menus reach their commands, held buttons repeat on injected ticks, the right-click areas open
// their menus, check marks follow the engine, mode switches keep the engine's state and place the
// window by the placement rule, preferences apply live.

#include "player/ui/player_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/app/player_core.h"
#include "player/cddb/match_chooser.h"
#include "player/playback/audio_sink.h"
#include "player/ui/command_ids.h"
#include "player/ui/front_button.h"
#include "player/ui/player_commands.h"
#include "player/ui/qt_skin.h"
#include "player/ui/qt_text.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/ui/qt_test_app.h"

namespace kv::ui {
namespace {

using app::testing::Disc;

// Takes the addresses the desktop would open in the browser.
class BrowserStandIn final : public QObject {
  Q_OBJECT

 public:
  // Filled by Open, in the order the addresses are handed over.
  std::vector<QString> opened;
 public slots:
  // A slot, so that QDesktopServices::setUrlHandler can reach it by the name "Open". Q_OBJECT and
  // the .moc include at the end of the file make that name known to Qt.
  void Open(const QUrl& url) { opened.push_back(url.toString()); }
};

struct WindowTest : ::testing::Test {
  // Builds a running player before each test. CDDB autoconnect is off so no lookup starts. There
  // are two fake drives, the first with a five-track disc, and a 1024x768 screen so placements can
  // be computed. Then come skin 0 and a default placement, after which the core is started on the
  // window's view and the commands are bound to it.
  WindowTest() {
    session->Change([](settings::Settings& s) { s.cddbAutoConnect = 0; });
    sources.drives = {{"/dev/sr0", Disc(5, 200)}, {"/dev/sr1", Disc(6)}};
    window.SetScreenSize(skin::Size{1024, 768});
    std::optional<QtSkin> skin = PrepareQtSkin(0);
    EXPECT_TRUE(skin.has_value());
    if (skin) window.SetSkin(*skin);
    window.SetPlacement({});
    // The null sink plays no sound. The front end sends questions to the fake prompter and CDDB
    // matches to the chooser, which picks match 1.
    core = std::make_unique<app::PlayerCore>(*session, nullptr, sources, playback::MakeNullSink(),
                                             app::PlayerFrontEnd{window.View(), prompter, chooser, nullptr}, false, 1);
    std::string error;
    EXPECT_TRUE(core->Start({}, error)) << error;
    BindPlayerCommands(window, *core);
    window.show();
    window.activateWindow();
    // Key clicks in the tests go to this window, so it has to be active before any of them run.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  ~WindowTest() override {
    // A menu left open by a failed assertion would otherwise still be the active popup in the next
    // test, and TakePopUp would read it there.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  playback::PlayerEngine& Engine() { return core->Engine(); }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      // Each step advances the last fake source's clock by 100 ms before the core and the window
      // tick, so ten Ticks make one second of play.
      sources.Last()->AdvanceMilliseconds(100);
      core->Tick();
      window.Tick();
    }
  }
  FrontButton& Button(int id) {
    FrontButton* button = window.Button(id);
    EXPECT_NE(button, nullptr) << "button " << id;
    return *button;
  }
  void Click(int id) { QTest::mouseClick(&Button(id), Qt::LeftButton); }
  // The open pop-up menu (nullptr when none), closed after its texts were taken.
  std::vector<std::string> TakePopUp() {
    std::vector<std::string> texts;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return texts;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible()) texts.push_back(ToAnsi(a->text()));
    // Closed here so no popup remains to take the next click or key.
    menu->close();
    return texts;
  }
  // The action of `menu` (and its submenus) whose text starts with `text`.
  QAction* Find(QMenu* menu, const std::string& text) {
    for (QAction* a : menu->actions()) {
      if (a->menu()) {
        // A submenu is searched before its own title is compared, so an item inside it wins over a
        // submenu title with the same start.
        if (QAction* inner = Find(a->menu(), text)) return inner;
      }
      // rfind(text, 0) == 0 is a starts-with test: it only looks for text at position 0.
      if (ToAnsi(a->text()).rfind(text, 0) == 0) return a;
    }
    return nullptr;
  }

  // Declared first so the application exists before the window and the core. Members are destroyed
  // in reverse order: core first, then the window, then the fake prompter and the sources it used.
  QApplication& app = test::App();
  app::testing::MemorySettings memory;
  std::unique_ptr<app::SettingsSession> session = memory.Open();
  app::testing::FakeSources sources;
  kv::test::FakePrompter prompter;
  cddb::NthMatchChooser chooser{1};
  PlayerWindow window;
  std::unique_ptr<app::PlayerCore> core;
};

TEST_F(WindowTest, EveryButtonReachesItsCommand) {
  struct Case {
    int button;
    int command;  // what the click runs
  };
  // Buttons 101 to 129 in order. Where the command is written as a number, the button runs the
  // command of its own id; the others map to named cmd constants.
  const Case cases[] = {
      {101, 101}, {102, 102}, {103, 103}, {104, 104}, {105, 105}, {106, 106}, {107, 107},
      {108, 108}, {109, 109}, {110, 110}, {111, 111}, {112, cmd::kPlay}, {113, cmd::kPause},
      {114, cmd::kStop}, {115, 115}, {116, 116}, {117, 117}, {118, cmd::kDiscProperties},
      {119, cmd::kChangePlayMode}, {120, cmd::kDatabaseManager}, {121, cmd::kCustomPlayList},
      {122, 122}, {123, cmd::kMute}, {124, cmd::kEjectLoad}, {125, cmd::kClose}, {126, 126},
      {127, 127}, {128, 128}, {129, 129},
  };
  ASSERT_EQ(window.ButtonCount(), 29);
  std::vector<int> ran;
  CommandTable& table = window.Commands();
  for (const Case& c : cases) {
    // Repeat buttons are bound with BindHeld and the others with Bind. Either way, a single click
    // must run the first callable once.
    if (KindOfButton(c.button) == ButtonKind::Repeat)
      table.BindHeld(c.command, [&ran, c] { ran.push_back(c.command); }, [] {}, [] {});
    else
      table.Bind(c.command, [&ran, c] { ran.push_back(c.command); });
  }
  for (const Case& c : cases) {
    ran.clear();
    Click(c.button);
    // Exactly one command per click, so a click that also ran some other binding fails here.
    EXPECT_EQ(ran, std::vector<int>{c.command}) << "button " << c.button;
  }
  // The compact panel's Restore.
  window.ToggleCompact();
  // Button 130 exists only on the compact panel, so it is bound and clicked after the switch.
  table.Bind(130, [&ran] { ran.push_back(130); });
  ran.clear();
  Click(130);
  EXPECT_EQ(ran, std::vector<int>{130});
}

TEST_F(WindowTest, PlayNextAndTrackButtonsDriveTheEngine) {
  ASSERT_TRUE(Engine().Playing());
  Click(cmd::kStopButton);
  EXPECT_FALSE(Engine().Playing());
  Click(cmd::kPlayButton);
  EXPECT_TRUE(Engine().Playing());
  Click(cmd::kNextButton);
  EXPECT_EQ(Engine().CurrentIndex(), 1);
  // kTrackButton1 + 3 is the fourth track button, which is entry index 3.
  Click(cmd::kTrackButton1 + 3);
  EXPECT_EQ(Engine().CurrentIndex(), 3);
  Click(cmd::kPauseButton);
  EXPECT_TRUE(Engine().Paused());
  Click(cmd::kMuteButton);
  EXPECT_TRUE(Engine().Display().muted);
  Ticks(3);
  // The shown track number is one-based, so entry index 3 shows 4 once window ticks have refreshed
  // the view.
  EXPECT_EQ(window.View().Model().Shown().trackNumber, 4);
}

TEST_F(WindowTest, HeldNextScansFromTheSixthTickOnAndAShortPressIsAClick) {
  Ticks(30);  // three seconds into track 1
  const int elapsed = Engine().ElapsedMinutes() * 60 + Engine().ElapsedSeconds();
  ASSERT_GE(elapsed, 2);
  FrontButton& next = Button(cmd::kNextButton);

  // Let go after five ticks (500 ms): a click, the next track.
  QTest::mousePress(&next, Qt::LeftButton);
  EXPECT_TRUE(next.Down());
  // Five button ticks stay below the repeat threshold, so the release counts as a click and moves
  // to the next entry.
  for (int i = 0; i < 5; ++i) next.Tick();
  QTest::mouseRelease(&next, Qt::LeftButton);
  EXPECT_FALSE(next.Down());
  EXPECT_EQ(Engine().CurrentIndex(), 1);

  Ticks(40);
  const int before = Engine().ElapsedMinutes() * 60 + Engine().ElapsedSeconds();
  QTest::mousePress(&next, Qt::LeftButton);
  std::vector<int> targets;
  for (int i = 0; i < 8; ++i) {
    next.Tick();
    targets.push_back(Engine().ScanTarget());
  }
  // Ticks one to five only hold. From the sixth on, the scan target steps one second per tick from
  // the time at the press: before = 4 gives 5, 6, 7.
  EXPECT_EQ(targets, (std::vector<int>{0, 0, 0, 0, 0, before + 1, before + 2, before + 3})) << "from " << before;
  QTest::mouseRelease(&next, Qt::LeftButton);
  EXPECT_EQ(Engine().CurrentIndex(), 1);  // a scan stays in its track
  Ticks(6);
  EXPECT_EQ(Engine().ElapsedMinutes() * 60 + Engine().ElapsedSeconds(), before + 3);
}

TEST_F(WindowTest, AModeSwitchWhileNextIsHeldEndsTheScan) {
  Ticks(30);
  FrontButton& next = Button(cmd::kNextButton);
  QTest::mousePress(&next, Qt::LeftButton);
  // Eight ticks pass the five-tick hold, so a scan is under way before the switch.
  for (int i = 0; i < 8; ++i) next.Tick();
  ASSERT_NE(Engine().ScanTarget(), 0);
  // Tab replaces the buttons while the mouse still holds Next: no release will come from it.
  QTest::keyClick(&window, Qt::Key_Tab);
  ASSERT_EQ(window.CurrentMode(), PlayerWindow::Mode::Compact);
  // Checked right after the key, with no release or tick in between, so the mode switch itself
  // must end the scan.
  EXPECT_EQ(Engine().ScanTarget(), 0);
  const int scanned = Engine().ElapsedMinutes() * 60 + Engine().ElapsedSeconds();
  Ticks(20);
  EXPECT_GT(Engine().ElapsedMinutes() * 60 + Engine().ElapsedSeconds(), scanned) << "playing on after the scan";
}

TEST_F(WindowTest, KeysPressButtonsAndRunAccelerators) {
  // Digit keys pick track buttons one-based, from the keypad or the main row: 3 goes to index 2
  // and 5 to index 4.
  QTest::keyClick(&window, Qt::Key_3, Qt::KeypadModifier);
  EXPECT_EQ(Engine().CurrentIndex(), 2);
  QTest::keyClick(&window, Qt::Key_5);
  EXPECT_EQ(Engine().CurrentIndex(), 4);
  QTest::keyClick(&window, Qt::Key_Space);
  EXPECT_TRUE(Engine().Paused());
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_TRUE(Engine().Playing());
  // Left goes back one entry, from index 4 to 3.
  QTest::keyClick(&window, Qt::Key_Left);
  EXPECT_EQ(Engine().CurrentIndex(), 3);
  QTest::keyClick(&window, Qt::Key_F5);  // Change Play Mode
  EXPECT_EQ(Engine().Mode(), playback::PlayMode::RepeatAll);
  QTest::keyClick(&window, Qt::Key_F9);  // Intro Scan
  EXPECT_EQ(Engine().Mode(), playback::PlayMode::IntroScan);
  QTest::keyClick(&window, Qt::Key_F6);  // Change Time Display
  EXPECT_EQ(Engine().UserTimeMode(), 1);

  // Up held: the volume goes up at the press, then from the sixth tick on.
  const int volume = Engine().Volume()->Level();
  QTest::keyPress(&window, Qt::Key_Up);
  EXPECT_TRUE(Button(cmd::kVolumeUpButton).Down());
  for (int i = 0; i < 7; ++i) window.KeyTick();
  QTest::keyRelease(&window, Qt::Key_Up);
  EXPECT_FALSE(Button(cmd::kVolumeUpButton).Down());
  // One step at the press plus one at each of the sixth and seventh key ticks gives volume + 3.
  EXPECT_EQ(Engine().Volume()->Level(), volume + 3);

  // Tab and F8: the window modes; Escape leaves full screen.
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::Compact);
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::Normal);
  QTest::keyClick(&window, Qt::Key_F8);
  EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::FullScreen);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::Normal);
  // Leaving full screen with Escape must not hide the window.
  EXPECT_TRUE(window.isVisible());

  // A held Tab or F8 switches once: the key's repeats change nothing.
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_F8}) {
    // The last argument of simulateEvent marks an auto-repeat. The first press is a real one and
    // switches the mode, and the repeats that follow must not.
    QTest::simulateEvent(&window, true, key, Qt::NoModifier, QString(), false);
    const PlayerWindow::Mode switched = window.CurrentMode();
    EXPECT_NE(switched, PlayerWindow::Mode::Normal);
    for (int repeat = 0; repeat < 3; ++repeat) QTest::simulateEvent(&window, true, key, Qt::NoModifier, QString(), true);
    EXPECT_EQ(window.CurrentMode(), switched) << "key " << key;
    QTest::simulateEvent(&window, false, key, Qt::NoModifier, QString(), false);
    // Tab toggles back from compact; full screen is left with Escape.
    QTest::keyClick(&window, key == Qt::Key_Tab ? Qt::Key_Tab : Qt::Key_Escape);
    EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::Normal);
  }
}

TEST_F(WindowTest, EachRightClickAreaOpensItsMenu) {
  struct Case {
    const char* what;
    QPoint at;  // normal panel coordinates
    std::string firstItem;
  };
  // The expected texts keep Qt's menu markup: '&' before an access key, '&&' for a literal
  // ampersand and a tab before the shortcut.
  const Case cases[] = {
      {"time", {200, 70}, "&Track Elapsed Time"},
      {"title text", {250, 100}, "Artist && &Disc Title"},
      {"play mode indicator", {380, 76}, "&Continuous"},
      {"custom list indicator", {380, 64}, "&Custom Play List\tF12"},
      {"track number", {300, 70}, "01.  Track 1  (3:20)"},
      {"anywhere else", {40, 30}, "&Preferences...\tF2"},
      {"on the metal below the display", {300, 160}, "&Preferences...\tF2"},
  };
  for (const Case& c : cases) {
    // Each click opens a popup that TakePopUp closes before the next point is tried.
    QTest::mouseClick(&window.Panel(), Qt::RightButton, {}, c.at);
    const std::vector<std::string> items = TakePopUp();
    ASSERT_FALSE(items.empty()) << c.what << ": no menu";
    EXPECT_EQ(items.front(), c.firstItem) << c.what;
  }
  // The track number's menu lists every entry.
  QTest::mouseClick(&window.Panel(), Qt::RightButton, {}, QPoint(300, 70));
  // One item for each of the five tracks of the disc in /dev/sr0.
  EXPECT_EQ(TakePopUp().size(), 5u);

  window.ToggleCompact();
  // On the compact panel a right click opens the compact menu, whose first item differs from the
  // normal panel's.
  QTest::mouseClick(&window.Panel(), Qt::RightButton, {}, QPoint(40, 20));
  const std::vector<std::string> compact = TakePopUp();
  ASSERT_FALSE(compact.empty());
  EXPECT_EQ(compact.front(), "&Play/Pause");
}

TEST_F(WindowTest, MenuButtonsOpenTheirMenusUnderThemAndStayDownMeanwhile) {
  FrontButton& menuButton = Button(cmd::kMainMenuButton);
  QTest::mouseClick(&menuButton, Qt::LeftButton);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menuButton.Down());
  // Right under the button (moved left only as far as the screen needs).
  EXPECT_EQ(menu->pos().y(), menuButton.mapToGlobal(QPoint(0, menuButton.height())).y());
  menu->close();
  EXPECT_FALSE(menuButton.Down());
  // Its menu took the mouse, so the button never saw its release: it opens the menu again.
  QTest::mousePress(&menuButton, Qt::LeftButton);
  EXPECT_EQ(TakePopUp().front(), "&Preferences...\tF2");

  QTest::mouseClick(&Button(cmd::kTimeMenuButton), Qt::LeftButton);
  EXPECT_EQ(TakePopUp().front(), "&Track Elapsed Time");
  QTest::mouseClick(&Button(cmd::kTrackListButton), Qt::LeftButton);
  // The track list button opens the same five-entry list.
  EXPECT_EQ(TakePopUp().size(), 5u);
}

TEST_F(WindowTest, CheckMarksFollowTheEngine) {
  PlayerMenus& menus = window.Menus();
  QMenu* main = menus.Menu(PanelMenu::Main);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> checked;  // items of the main menu with a check mark afterwards
  };
  // Refreshes the menu first, then walks it and its submenus depth first, collecting the checked
  // items that are not submenus, in menu order.
  auto checkedItems = [&] {
    menus.Refresh(main);
    std::vector<std::string> out;
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
      for (QAction* a : m->actions()) {
        if (a->menu()) walk(a->menu());
        else if (a->isChecked()) out.push_back(ToAnsi(a->text()));
      }
    };
    walk(main);
    return out;
  };
  // Order follows the menu: entry, drive, play mode, time mode, title mode.
  const std::vector<std::string> start = {"01.  Track 1  (3:20)", "Player /dev/sr0", "&Continuous",
                                          "&Track Elapsed Time", "Artist && &Disc Title"};
  EXPECT_EQ(checkedItems(), start);
  Engine().SetPlayMode(playback::PlayMode::Shuffle);
  // Time mode 4 and title mode 2 correspond to the checked items below, and the entry check
  // follows GoToEntry(3) to the fourth track.
  Engine().SetTimeMode(4);
  Engine().SetTitleMode(2);
  Engine().GoToEntry(3);
  EXPECT_EQ(checkedItems(), (std::vector<std::string>{"04.  Track 4  (3:20)", "Player /dev/sr0", "&Shuffle",
                                                      "D&isc Remaining Time", "Artist && &Track"}));
  Engine().ToggleIntroScan();
  // Index 2 is the play mode item in the checked list.
  EXPECT_EQ(checkedItems()[2], "&Intro Scan\tF9");
  // The check mark must also follow a mode set through a menu command rather than through the
  // engine.
  window.Commands().Run(cmd::kRepeatAll);
  EXPECT_EQ(checkedItems()[2], "Repeat &All");

  // The compact menu: mute and the window mode.
  window.ToggleCompact();
  Engine().ToggleMute();
  QMenu* compact = menus.Menu(PanelMenu::Minimized);
  menus.Refresh(compact);
  EXPECT_TRUE(Find(compact, "M&ute")->isChecked());
  EXPECT_TRUE(Find(compact, "Minimi&zed")->isChecked());
  EXPECT_FALSE(Find(compact, "&Full Screen")->isChecked());
}

TEST_F(WindowTest, ItemsOfWindowsNotThereAreGreyUntilBoundAndTheDriveListComesFromTheCore) {
  QMenu* main = window.Menus().Menu(PanelMenu::Main);
  window.Menus().Refresh(main);
  // Items whose dialog has no bound command are greyed; items served by the window or the engine
  // stay enabled.
  for (const char* item : {"&Preferences...", "Database &Manager...", "&Disc Properties...", "&Print...",
                           "&Submit to CDDB...", "&Edit Custom Play List..."})
    EXPECT_FALSE(Find(main, item)->isEnabled()) << item;
  for (const char* item : {"&Full Screen", "Minimi&zed", "&Query CDDB...", "&Shuffle", "&Contents and Index"})
    EXPECT_TRUE(Find(main, item)->isEnabled()) << item;

  // A dialog hooked later: its items and its button come alive.
  int opened = 0;
  window.Commands().Bind(cmd::kDiscProperties, [&] { ++opened; });
  window.Menus().Refresh(main);
  EXPECT_TRUE(Find(main, "&Disc Properties...")->isEnabled());
  Click(cmd::kPropertiesButton);
  QTest::keyClick(&window, Qt::Key_F4);
  Find(main, "&Disc Properties...")->trigger();
  // The button, F4 and the menu item all reach the one binding, so three opens.
  EXPECT_EQ(opened, 3);

  // One "Player %s" item per drive, the open one checked; choosing one changes the drive.
  QAction* first = Find(main, "Player /dev/sr0");
  QAction* second = Find(main, "Player /dev/sr1");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->isChecked());
  EXPECT_FALSE(second->isChecked());
  second->trigger();
  // Triggering the sr1 item opens the second drive, whose disc has six entries.
  EXPECT_EQ(core->OpenDriveIndex(), 1);
  EXPECT_EQ(Engine().EntryCount(), 6);
  window.Menus().Refresh(main);
  EXPECT_TRUE(Find(main, "Player /dev/sr1")->isChecked());

  // An image's name is the file system's (UTF-8 here), and its "&" no access key.
  sources.drives.push_back({"/music/Bj\xC3\xB6rk & Co.cue", Disc(3)});
  // Refresh rereads the drive list from the sources, so the added image appears without restarting
  // the core.
  window.Menus().Refresh(main);
  QAction* image = Find(main, "Player /music/");
  ASSERT_NE(image, nullptr);
  // The UTF-8 bytes of the file name show as ö, and its ampersand is doubled so the menu shows it
  // as text.
  EXPECT_EQ(image->text(), QStringLiteral("Player /music/Bj\u00F6rk && Co.cue"));
}

TEST_F(WindowTest, ModeSwitchesKeepTheEngineAndPlaceTheWindowPerMode) {
  Engine().GoToEntry(2);
  Ticks(25);
  const int elapsed = Engine().ElapsedSeconds();
  // The normal panel centred on the 1024x768 screen: (1024 - 577) / 2 = 223 and (768 - 171) / 2 =
  // 298.
  EXPECT_EQ(window.pos(), QPoint(223, 298));
  EXPECT_EQ(window.size(), QSize(577, 171));

  window.Commands().Run(cmd::kMinimized);
  EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::Compact);
  EXPECT_EQ(window.size(), QSize(310, 34));
  EXPECT_EQ(window.pos(), QPoint(713, 709));
  EXPECT_EQ(window.ButtonCount(), 10);
  EXPECT_FALSE(window.mask().isEmpty());
  EXPECT_TRUE(Engine().Playing());
  EXPECT_EQ(Engine().CurrentIndex(), 2);
  // The same elapsed time shows the switch neither restarted nor paused the track.
  EXPECT_EQ(Engine().ElapsedSeconds(), elapsed);
  EXPECT_TRUE(window.View().IsCompact());

  // Hidden (the tray's Hide), Minimized shows the window again.
  int shownAgain = 0;
  QObject::connect(&window, &PlayerWindow::ShownAgain, [&] { ++shownAgain; });
  window.hide();
  // While hidden, Minimized shows the window with the normal panel and emits ShownAgain once. The
  // next run is an ordinary switch to compact and emits nothing.
  window.Commands().Run(cmd::kMinimized);  // shown, and the normal panel
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(shownAgain, 1);
  window.Commands().Run(cmd::kMinimized);  // compact again
  EXPECT_EQ(shownAgain, 1);
  EXPECT_EQ(window.pos(), QPoint(713, 709));

  window.move(600, 700);  // the user drags the compact window
  // Each mode keeps its own position. Restoring ignores the compact window's drag, and the compact
  // panel later comes back where it was dragged.
  window.Commands().Run(cmd::kRestoreButton);
  EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::Normal);
  EXPECT_EQ(window.pos(), QPoint(223, 298));
  window.move(40, 50);
  window.Commands().Run(cmd::kMinimized);
  EXPECT_EQ(window.pos(), QPoint(600, 700));
  // The placement records the current panel size and the saved positions: normal (40, 50) and
  // compact (600, 700).
  EXPECT_EQ(window.Placement(), (WindowPlacement{PanelSize::Compact, {40, 50}, {600, 700}}));

  window.Commands().Run(cmd::kFullScreen);  // from compact: the normal panel on the whole screen
  EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::FullScreen);
  // Full screen shows the normal panel with all 29 buttons and no mask, with every button shifted
  // by the panel's offset on the screen.
  EXPECT_EQ(window.ButtonCount(), 29);
  EXPECT_TRUE(window.mask().isEmpty());
  const QPoint offset = window.Panel().PanelOffset();
  EXPECT_EQ(Button(cmd::kPlayButton).pos(), offset + QPoint(122, 126));
  EXPECT_EQ(Engine().CurrentIndex(), 2);
  EXPECT_TRUE(Engine().Playing());
  // A double click on the backdrop leaves full screen for the normal panel at its saved position,
  // not for compact.
  QTest::mouseDClick(&window.Panel(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(window.CurrentMode(), PlayerWindow::Mode::Normal);
  EXPECT_EQ(window.pos(), QPoint(40, 50));
  EXPECT_EQ(window.size(), QSize(577, 171));
  Ticks(10);
  EXPECT_EQ(Engine().CurrentIndex(), 2);
  // Play went on through every switch: same entry, and the time has moved past the value taken
  // before them.
  EXPECT_GT(Engine().ElapsedSeconds(), elapsed);
}

TEST_F(WindowTest, PreferencesApplyLive) {
  EXPECT_EQ(Button(cmd::kPlayButton).toolTip(), QStringLiteral("Play"));
  EXPECT_EQ(Button(cmd::kNextButton).toolTip(), QStringLiteral("Next/Forward Track"));
  WindowPreferences p = window.Preferences();
  p.tooltips = false;
  window.ApplyPreferences(p);
  EXPECT_TRUE(Button(cmd::kPlayButton).toolTip().isEmpty());

  // Another hue: the display glass takes it, the metal stays grey.
  const QImage before = window.grab().toImage();
  p.hue = 240;
  window.ApplyPreferences(p);
  const QImage after = window.grab().toImage();
  const QPoint glass(140, 116), metal(300, 160);
  // (140, 116) lies on the display glass and (300, 160) on the metal below it, so only the first
  // changes with hue 240.
  EXPECT_NE(before.pixel(glass), after.pixel(glass));
  EXPECT_EQ(before.pixel(metal), after.pixel(metal));

  // The full-screen backdrop follows "BackColor" (0x00BBGGRR) at once.
  window.ToggleFullScreen();
  // 0x203040 in 0x00BBGGRR order is red 0x40, green 0x30 and blue 0x20. (3, 3) is backdrop, well
  // away from the centred panel.
  p.backColor = 0x203040;
  window.ApplyPreferences(p);
  EXPECT_EQ(QColor(window.grab().toImage().pixel(3, 3)), QColor(0x40, 0x30, 0x20));
  window.ToggleFullScreen();

  // Our own cursors, or the system's.
  EXPECT_TRUE(window.CursorSet().internal);
  EXPECT_EQ(Button(cmd::kPlayButton).cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(window.Panel().cursor().shape(), Qt::BitmapCursor);
  p.internalCursors = false;
  window.ApplyPreferences(p);
  // Without the internal cursors, buttons show the pointing hand and the panel the arrow.
  EXPECT_EQ(Button(cmd::kPlayButton).cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(window.Panel().cursor().shape(), Qt::ArrowCursor);
  window.SetBusy(true);
  // Busy shows the wait cursor on buttons even while the system cursors are in use.
  EXPECT_EQ(Button(cmd::kPlayButton).cursor().shape(), Qt::WaitCursor);
  window.SetBusy(false);

  p.alwaysOnTop = true;
  p.taskBarEntry = false;
  window.ApplyPreferences(p);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  // No taskbar entry makes it a Tool window. Changing window flags hides a Qt window, so
  // visibility and position are checked after the change.
  EXPECT_EQ(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.pos(), QPoint(223, 298));
}

TEST_F(WindowTest, WebLinksOpenInTheBrowser) {
  BrowserStandIn browser;
  // Qt calls browser.Open by name for https addresses instead of handing them to the desktop. The
  // handler is removed before any assertion can end the test early.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
  QMenu* main = window.Menus().Menu(PanelMenu::Main);
  window.Menus().Refresh(main);
  Find(main, "&CDDB Web Site")->trigger();
  Find(main, "Corvane on the &Web")->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  ASSERT_EQ(browser.opened.size(), 2u);
  EXPECT_EQ(browser.opened[0], QStringLiteral("https://gnudb.org/"));
  EXPECT_TRUE(browser.opened[1].startsWith(QStringLiteral("https://www.corvane.example/")));
}

TEST_F(WindowTest, InFullScreenTheCursorGoesAwayFromThePanel) {
  window.ToggleFullScreen();
  const QPoint panel = window.Panel().PanelOffset();
  QTest::mouseMove(&window.Panel(), panel + QPoint(300, 100));
  EXPECT_NE(window.Panel().cursor().shape(), Qt::BlankCursor);
  // The cursor blanks only beyond 32 pixels from the panel and returns once the mouse is back over
  // it.
  QTest::mouseMove(&window.Panel(), panel + QPoint(-31, 100));  // within 32 pixels of the panel
  EXPECT_NE(window.Panel().cursor().shape(), Qt::BlankCursor);
  QTest::mouseMove(&window.Panel(), panel + QPoint(-40, 100));
  EXPECT_EQ(window.Panel().cursor().shape(), Qt::BlankCursor);
  QTest::mouseMove(&window.Panel(), panel + QPoint(10, 10));
  EXPECT_NE(window.Panel().cursor().shape(), Qt::BlankCursor);
}

TEST_F(WindowTest, F1OpensTheBundledHelpAndEveryPageItLinksToIsThere) {
  QTest::keyClick(&window, Qt::Key_F1);
  QTextBrowser* browser = nullptr;
  // The help opens in its own top-level window, so the first visible one holding a QTextBrowser is
  // taken.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (browser = w->findChild<QTextBrowser*>())) break;
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Getting started")));
  // Every page the contents name opens with text of its own.
  const QStringList pages = {QStringLiteral("buttons.html"), QStringLiteral("keys.html"),
                             QStringLiteral("play-modes.html"), QStringLiteral("database.html"),
                             QStringLiteral("cddb.html"), QStringLiteral("using-help.html")};
  for (const QString& page : pages) {
    EXPECT_TRUE(browser->toHtml().contains(page)) << page.toStdString() << " not linked from the contents";
  }
  for (const QString& page : pages) {
    // Each page is loaded from the Qt resource and checked for length and for a Contents link. The
    // index is then loaded again so the next page starts from the contents.
    browser->setSource(QUrl(QStringLiteral("qrc:/kvcdplay/help/") + page));
    EXPECT_GT(browser->toPlainText().size(), 200) << page.toStdString();
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Contents"))) << page.toStdString();
    browser->setSource(QUrl(QStringLiteral("qrc:/kvcdplay/help/index.html")));
  }
  // Closing the help keeps its window from being found visible by later tests.
  browser->window()->close();
}

}  // namespace
}  // namespace kv::ui

#include "player_window_test.moc"
