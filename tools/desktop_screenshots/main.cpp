// desktop-screenshots DIR
// Paints the tray icon's menu offscreen into DIR, over a strip of desktop with the icon in its
// panel: with a disc playing (the track list open) and with no disc in the drive and the player
// hidden. The player is the real engine on a simulated drive.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <string>

#include "player/app/player_core.h"
#include "player/cddb/match_chooser.h"
#include "player/desktop/tray_controller.h"
#include "player/playback/audio_sink.h"
#include "player/ui/player_commands.h"
#include "player/ui/command_ids.h"
#include "player/ui/player_window.h"
#include "player/ui/qt_skin.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_prompter.h"

namespace {

using namespace kv;

// Builds a player core over settings kept in memory, fake drive sources (one drive with a disc,
// one empty), a null audio sink and a real window, then names the disc and its tracks and starts
// play. It grabs the tray controller's menu twice: once while playing, with the Tracks submenu
// grabbed beside it, and once after switching to the empty drive and hiding the window. Grab pops
// a menu up and pumps events so it is laid out before it is rendered. OnDesktop composes the grabs
// over a painted desktop and panel, and Save writes each PNG. The exit code is 1 if either save
// failed.
QImage Grab(QMenu* menu, QPoint at) {
  menu->popup(at);
  QCoreApplication::processEvents();
  return menu->grab().toImage();
}

// Matches the exact text, including the ampersand mnemonic marker. Returns null when nothing
// matches, which main treats as no submenu.
QAction* Find(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// The menus over a desktop strip, the notification area at the bottom right with the icon.
QImage OnDesktop(const QImage& menu, const QImage& submenu, int submenuTop) {
  // Worked size: the submenu overlaps the menu by 4 pixels, so a 200-wide menu and a 180-wide
  // submenu give 24 + 200 + 176 + 24 = 424. The height leaves an 8-pixel gap above the 32-pixel
  // panel.
  const int margin = 24, panel = 32;
  const int width = margin + menu.width() + (submenu.isNull() ? 0 : submenu.width() - 4) + margin;
  const int height = margin + menu.height() + 8 + panel;
  QImage out(width, height, QImage::Format_RGB32);
  QPainter p(&out);
  QLinearGradient desk(0, 0, 0, height);
  desk.setColorAt(0, QColor(0x56, 0x68, 0x7a));
  desk.setColorAt(1, QColor(0x1f, 0x28, 0x30));
  p.fillRect(out.rect(), desk);
  p.fillRect(QRect(0, height - panel, width, panel), QColor(32, 34, 38));
  p.fillRect(QRect(0, height - panel, width, 1), QColor(70, 72, 78));
  const QIcon icon = desktop::ProgramIcon();
  // The icon sits 6 px in from the margin and is centred in the panel (4 + 24 + 4 = 32), over a
  // square 3 px larger on each side.
  const QRect iconAt(margin + 6, height - panel + 4, 24, 24);
  p.fillRect(iconAt.adjusted(-3, -3, 3, 3), QColor(60, 63, 70));
  p.drawPixmap(iconAt, icon.pixmap(24, 24));
  p.setPen(QColor(220, 220, 220));
  p.drawText(QRect(width - 70, height - panel, 60, panel), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("14:05"));
  p.drawImage(margin, margin, menu);
  // The submenu is tucked 4 pixels into the menu's right edge and lowered by submenuTop, so it
  // lines up with its item.
  if (!submenu.isNull()) p.drawImage(margin + menu.width() - 4, margin + submenuTop, submenu);
  return out;
}

bool Save(const QImage& image, const QString& dir, const char* name) {
  const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name);
  // QImage::save picks the format from the extension. A failure is reported, not fatal, so main
  // still attempts the next shot.
  if (image.save(path)) return true;
  std::fprintf(stderr, "desktop-screenshots: cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: desktop-screenshots DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  // mkpath also creates missing parents. Its result is not checked; a failure shows up later when
  // Save cannot write.
  QDir().mkpath(dir);

  app::testing::MemorySettings memory;
  std::unique_ptr<app::SettingsSession> session = memory.Open();
  session->Change([](settings::Settings& s) { s.cddbAutoConnect = 0; });
  app::testing::FakeSources sources;
  // Drive index 0 holds a disc and index 1 is empty. SelectDrive(1) uses the empty one for the
  // second shot.
  sources.drives = {{"/dev/sr0", app::testing::Disc(9, 245)}, {"/dev/sr1", std::nullopt}};
  kv::test::FakePrompter prompter;
  cddb::NthMatchChooser chooser{1};
  ui::PlayerWindow window;
  // The skin is applied only when PrepareQtSkin yields one; otherwise the window keeps its default
  // look.
  if (std::optional<ui::QtSkin> skin = ui::PrepareQtSkin(0)) window.SetSkin(*skin);
  app::PlayerCore core(*session, nullptr, sources, playback::MakeNullSink(),
                       app::PlayerFrontEnd{window.View(), prompter, chooser, nullptr}, false, 1);
  std::string error;
  core.Start({}, error);
  ui::BindPlayerCommands(window, core);
  // As in the player, where the sheet is bound: only its item's look matters here.
  window.Commands().Bind(ui::cmd::kPreferences, [] {});
  db::CDisqueObject& disc = core.Engine().Disc();
  disc.Title = "Night Trains";
  disc.Artist = "The Quiet Stations";
  const char* titles[] = {"Departure Board", "Sleeper Car", "Border Crossing at 3 a.m.", "Platform 9",
                          "Signal Box",      "Coal & Steam", "Dining Car Waltz",          "Terminus",
                          "Last Whistle"};
  // Indexes nine titles by the disc's track count, so the simulated disc must have at most nine
  // tracks.
  for (int i = 0; i < disc.TrackCount(); ++i) disc.Tracks[static_cast<std::size_t>(i)].Title = titles[i];
  // The titles were written straight into the disc object, so the engine is asked to refresh
  // before the menu reads them.
  core.Engine().RefreshTitles();
  core.Engine().GoToEntry(2);
  core.Engine().Play();
  window.show();

  desktop::TrayController tray(window, *session, [] { return true; });
  QMenu* menu = tray.Menu();
  bool ok = true;
  {
    const QImage main = Grab(menu, QPoint(0, 0));
    QAction* tracks = Find(menu, QStringLiteral("&Tracks"));
    const QImage sub = tracks ? Grab(tracks->menu(), QPoint(0, 0)) : QImage();
    // The Tracks item's top within the menu, less 4 pixels, places the submenu image level with
    // it. It is 0 when there is no such item.
    const int top = tracks ? menu->actionGeometry(tracks).top() - 4 : 0;
    // Both popups are closed before the second grab, so that grab starts from a closed menu.
    if (tracks) tracks->menu()->close();
    menu->close();
    // Save comes before `&& ok`, so every shot is attempted even after an earlier failure.
    ok = Save(OnDesktop(main, sub, top), dir, "tray-menu-playing.png") && ok;
  }
  core.SelectDrive(1);
  tray.ShowHide();  // hidden: the first item offers to show it
  {
    const QImage main = Grab(menu, QPoint(0, 0));
    menu->close();
    ok = Save(OnDesktop(main, QImage(), 0), dir, "tray-menu-no-disc-hidden.png") && ok;
  }
  return ok ? 0 : 1;
}
