// The tray: its menu as a function of the player's state (with and without a disc), Show/Hide
// with "MainWindowVisible", and the rule that the window never ends up hidden without an icon to
// bring it back, whatever the order of the changes. The notification area is a stand-in: the
// offscreen platform has none.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

#include "player/desktop/tray_controller.h"
#include "player/desktop/tray_menu.h"
#include "player/ui/command_ids.h"
#include "player/ui/qt_text.h"
#include "tests/desktop/desktop_fixture.h"

namespace kv::desktop {
namespace {

using testing::PlayerOnDesktop;

struct Item {
  std::string text;
  bool enabled = true;
  bool checked = false;
  bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item) {
  return out << '"' << item.text << '"' << (item.enabled ? "" : " greyed") << (item.checked ? " checked" : "");
}

// The menu as it opens: its items (separators left out), each with its state.
std::vector<Item> Opened(QMenu* menu) {
  menu->popup(QPoint(10, 10));
  std::vector<Item> items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isVisible()) items.push_back({ui::ToAnsi(a->text()), a->isEnabled(), a->isChecked()});
  menu->close();
  return items;
}

QMenu* Submenu(QMenu* menu, const std::string& text) {
  for (QAction* a : menu->actions())
    if (a->menu() && ui::ToAnsi(a->text()) == text) return a->menu();
  return nullptr;
}

TEST(TrayMenuTest, WithAndWithoutADisc) {
  PlayerOnDesktop p;
  int showHide = 0;
  p.window.Commands().Bind(ui::cmd::kShowHidePlayer, [&showHide] { ++showHide; });
  QMenu* menu = TrayMenu(p.window.Menus(), &p.window, [&p] { return p.window.isVisible(); });

  EXPECT_EQ(Opened(menu), (std::vector<Item>{{"&Hide Player"},
                                              {"Minimi&zed\tTab"},
                                              {"&Full Screen\tF8"},
                                              {"&Play/Pause"},
                                              {"&Stop"},
                                              {"&Next Track"},
                                              {"Previous Trac&k"},
                                              {"Eject/L&oad"},
                                              {"M&ute"},
                                              {"&Tracks"},
                                              {"Player /dev/sr0", true, true},
                                              {"Player /dev/sr1"},
                                              {"&Preferences...\tF2", false},
                                              {"D&atabase"},
                                              {"&Disc"},
                                              {"&Custom Play List"},
                                              {"Play M&ode"},
                                              {"&Help"},
                                              {"E&xit"}}));
  // The track list sits where the tray menu always had it.
  ASSERT_GT(menu->actions().size(), 11);
  EXPECT_EQ(ui::ToAnsi(menu->actions()[11]->text()), "&Tracks");
  QMenu* tracks = Submenu(menu, "&Tracks");
  ASSERT_NE(tracks, nullptr);
  const std::vector<Item> entries = Opened(tracks);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0], (Item{"01.  Track 1  (3:20)", true, true}));
  // The last track is a frame short, as the drive reports it.
  EXPECT_EQ(entries[4], (Item{"05.  Track 5  (3:19)", true, false}));
  tracks->actions()[2]->trigger();
  EXPECT_EQ(p.core->Engine().CurrentIndex(), 2);
  menu->actions().front()->trigger();
  EXPECT_EQ(showHide, 1);
  // Mute shows its check mark while muted.
  p.core->Engine().ToggleMute();
  EXPECT_TRUE(Opened(menu)[8].checked);

  // The empty drive: the playback items and the track list grey out; the rest stays.
  ASSERT_TRUE(p.core->SelectDrive(1));
  const std::vector<Item> empty = Opened(menu);
  ASSERT_EQ(empty.size(), 19u);
  for (const Item& item : empty) {
    SCOPED_TRACE(item.text);
    const bool needsDisc = item.text == "&Play/Pause" || item.text == "&Stop" || item.text == "&Next Track" ||
                           item.text == "Previous Trac&k" || item.text == "&Tracks";
    const bool elsewhere = item.text == "&Preferences...\tF2";  // the preferences sheet binds it
    EXPECT_EQ(item.enabled, !needsDisc && !elsewhere);
  }
  EXPECT_EQ(empty[10], (Item{"Player /dev/sr0", true, false}));
  EXPECT_EQ(empty[11], (Item{"Player /dev/sr1", true, true}));
}

TEST(TrayMenuTest, ShowHideFollowsTheWindowEachTimeItOpens) {
  PlayerOnDesktop p;
  QMenu* menu = TrayMenu(p.window.Menus(), &p.window, [&p] { return p.window.isVisible(); });
  EXPECT_EQ(Opened(menu).front().text, "&Hide Player");
  p.window.hide();
  EXPECT_EQ(Opened(menu).front().text, "S&how Player");
  EXPECT_EQ(ui::ToAnsi(ShowHideText(true)), "&Hide Player");
  EXPECT_EQ(ui::ToAnsi(ShowHideText(false)), "S&how Player");
}

// The menu lives on with the window; the one that asked for it may go (a new tray controller).
TEST(TrayMenuTest, AGoneOwnerNoLongerFollowsTheMenu) {
  PlayerOnDesktop p;
  int asked = 0;
  auto owner = std::make_unique<QObject>();
  QMenu* menu = TrayMenu(p.window.Menus(), owner.get(), [&asked] { return ++asked, true; });
  Opened(menu);
  const int whileThere = asked;
  ASSERT_GT(whileThere, 1);
  owner.reset();
  Opened(menu);
  EXPECT_EQ(asked, whileThere);
  // Controllers made one after the other each follow the menu only while they last.
  for (int i = 0; i < 2; ++i) TrayController(p.window, *p.session, [] { return true; });
  TrayController last(p.window, *p.session, [] { return true; });
  p.window.hide();
  EXPECT_EQ(Opened(menu).front().text, "S&how Player");
}

struct TrayTest : ::testing::Test {
  PlayerOnDesktop p;
  bool trayThere = true;
  CSystemTray::Availability Available() {
    return [this] { return trayThere; };
  }
  int Visible() const { return p.session->Current().mainWindowVisible; }
};

TEST_F(TrayTest, ShowHideAndTheMenu) {
  TrayController tray(p.window, *p.session, Available());
  ASSERT_TRUE(tray.Tray().Enabled());
  EXPECT_TRUE(tray.Tray().Shown());
  EXPECT_EQ(ui::ToAnsi(tray.Tray().Tip()), "Corvane KV-CDPlayer");
  EXPECT_EQ(tray.Menu()->defaultAction(), tray.Menu()->actions().front());

  // The menu's first item, the command and a click on the icon all toggle the window.
  tray.Menu()->actions().front()->trigger();
  EXPECT_FALSE(p.window.isVisible());
  EXPECT_EQ(Visible(), 0);
  EXPECT_EQ(Opened(tray.Menu()).front().text, "S&how Player");
  EXPECT_TRUE(p.window.Commands().Run(ui::cmd::kShowHidePlayer));
  EXPECT_TRUE(p.window.isVisible());
  EXPECT_EQ(Visible(), 1);
  emit tray.Tray().DefaultItemRequested();
  EXPECT_FALSE(p.window.isVisible());
  EXPECT_EQ(Visible(), 0);
  emit tray.Tray().DefaultItemRequested();
  EXPECT_TRUE(p.window.isVisible());
  EXPECT_EQ(Visible(), 1);

  // Minimized brings a hidden window back too, which the window tells.
  tray.ShowHide();
  ASSERT_FALSE(p.window.isVisible());
  EXPECT_TRUE(p.window.Commands().Run(ui::cmd::kMinimized));
  EXPECT_TRUE(p.window.isVisible());
}

// Minimized and Full Screen bring a window hidden through the tray back, stored as shown.
TEST_F(TrayTest, MinimizedAndFullScreenShowAHiddenWindow) {
  for (int command : {ui::cmd::kMinimized, ui::cmd::kFullScreen}) {
    SCOPED_TRACE(command);
    PlayerOnDesktop q;
    TrayController tray(q.window, *q.session, Available());
    tray.ShowHide();
    ASSERT_FALSE(q.window.isVisible());
    ASSERT_EQ(q.session->Current().mainWindowVisible, 0);
    EXPECT_TRUE(q.window.Commands().Run(command));
    EXPECT_TRUE(q.window.isVisible());
    EXPECT_EQ(q.session->Current().mainWindowVisible, 1);
  }
}

// A panel that starts after the player: the icon comes with the next Show.
TEST_F(TrayTest, ANotificationAreaThatComesLater) {
  trayThere = false;
  TrayController tray(p.window, *p.session, Available());
  EXPECT_FALSE(tray.Tray().Enabled());
  EXPECT_FALSE(tray.Tray().Shown());
  trayThere = true;
  p.session->Change([](settings::Settings& s) { s.iconInTray = 0; });
  p.session->Change([](settings::Settings& s) { s.iconInTray = 1; });
  ASSERT_TRUE(tray.Tray().Enabled());
  EXPECT_TRUE(tray.Tray().Shown());
  EXPECT_EQ(ui::ToAnsi(tray.Tray().Tip()), "Corvane KV-CDPlayer");
  // The late icon works as one made at the start: its click hides the window.
  emit tray.Tray().DefaultItemRequested();
  EXPECT_FALSE(p.window.isVisible());
  EXPECT_EQ(Visible(), 0);
}

TEST_F(TrayTest, TheIconFollowsTheSetting) {
  TrayController tray(p.window, *p.session, Available());
  ASSERT_TRUE(tray.Tray().Shown());
  p.session->Change([](settings::Settings& s) { s.iconInTray = 0; });
  EXPECT_FALSE(tray.Tray().Shown());
  p.session->Change([](settings::Settings& s) { s.iconInTray = 1; });
  EXPECT_TRUE(tray.Tray().Shown());
  // A notification area that went away: the icon can't come, the window stays.
  p.session->Change([](settings::Settings& s) { s.iconInTray = 0; });
  trayThere = false;
  p.session->Change([](settings::Settings& s) { s.iconInTray = 1; });
  EXPECT_FALSE(tray.Tray().Shown());
  tray.ShowHide();
  EXPECT_TRUE(p.window.isVisible());
  EXPECT_EQ(Visible(), 1);
}

// However the icon goes, a hidden window comes back and "MainWindowVisible" reads 1.
TEST_F(TrayTest, TheWindowIsNeverOutOfReach) {
  struct Case {
    const char* what;
    bool trayAtStart;
    int iconInTray;
    int visibleAtStart;
    int visibleAfterStart;  // what the start-up then finds
  };
  const Case cases[] = {
      {"icon on, window hidden", true, 1, 0, 0},
      {"icon on, window shown", true, 1, 1, 1},
      {"icon off, window hidden", true, 0, 0, 1},
      {"no notification area, window hidden", false, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerOnDesktop q(false);
    trayThere = c.trayAtStart;
    q.session->Change([&c](settings::Settings& s) {
      s.iconInTray = c.iconInTray;
      s.mainWindowVisible = c.visibleAtStart;
    });
    TrayController tray(q.window, *q.session, Available());
    EXPECT_EQ(q.session->Current().mainWindowVisible, c.visibleAfterStart);
  }

  // Hidden through the tray, then the preferences take the icon away.
  trayThere = true;
  TrayController tray(p.window, *p.session, Available());
  tray.ShowHide();
  ASSERT_FALSE(p.window.isVisible());
  p.session->Change([](settings::Settings& s) { s.iconInTray = 0; });
  EXPECT_TRUE(p.window.isVisible());
  EXPECT_EQ(Visible(), 1);
  // Without the icon, Show/Hide does not hide.
  tray.ShowHide();
  EXPECT_TRUE(p.window.isVisible());
  EXPECT_EQ(Visible(), 1);
}

TEST(SystemTrayTest, WithoutANotificationAreaNothingHappens) {
  PlayerOnDesktop p;
  CSystemTray tray(nullptr, [] { return false; });
  EXPECT_FALSE(tray.Create(QStringLiteral("tip"), ProgramIcon(), nullptr));
  EXPECT_FALSE(tray.Enabled());
  tray.Show();
  EXPECT_FALSE(tray.Shown());
  // The real question on the offscreen platform, which has no notification area.
  EXPECT_FALSE(CSystemTray::DesktopHasTray());
  // The icon set is there at every size the desktop asks for.
  const QIcon icon = ProgramIcon();
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) EXPECT_EQ(icon.pixmap(size, size).width(), size) << size;
}

}  // namespace
}  // namespace kv::desktop
