// startup-screenshots DIR
// Paints the windows of the player's start offscreen into DIR: the splash, the welcome window with
// its first tip, the "Default CD Player" notice and the about box.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <string>

#include "player/dialogs/startup/about_box.h"
#include "player/dialogs/startup/default_player_notice.h"
#include "player/dialogs/startup/splash_window.h"
#include "player/dialogs/startup/welcome_dialog.h"
#include "player/ui/qt_skin.h"

namespace {

// A window as the desktop shows it: its contents inside a plain frame and caption with its title
// (offscreen there is no window manager to draw one).
QImage Framed(QWidget& window, bool caption) {
  window.adjustSize();
  window.show();
  QCoreApplication::processEvents();
  const QImage content = window.grab().toImage();
  if (!caption) return content;
  const int border = 1, bar = 26;
  QImage framed(content.width() + 2 * border, content.height() + bar + 2 * border, QImage::Format_RGB32);
  framed.fill(QColor(60, 60, 64));
  QPainter p(&framed);
  p.fillRect(QRect(border, border, content.width(), bar), QColor(48, 50, 56));
  QFont font = window.font();
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(235, 235, 235));
  p.drawText(QRect(border + 10, border, content.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft,
             window.windowTitle());
  p.drawImage(border, border + bar, content);
  return framed;
}

bool Save(const QImage& image, const QString& dir, const char* name) {
  const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name);
  if (!image.save(path)) {
    std::fprintf(stderr, "startup-screenshots: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup-screenshots DIR\n");
    return 2;
  }
  QApplication application(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  std::string error;
  const std::optional<kv::ui::QtSkin> skin = kv::ui::PrepareQtSkin(0, &error);
  if (!skin) {
    std::fprintf(stderr, "startup-screenshots: %s\n", error.c_str());
    return 1;
  }
  bool ok = true;
  {
    kv::dialogs::SplashWindow splash(skin->splash);
    splash.setAttribute(Qt::WA_DeleteOnClose, false);
    ok = Save(Framed(splash, false), dir, "splash.png") && ok;
  }
  {
    kv::dialogs::WelcomeDialog welcome(0, true);
    ok = Save(Framed(welcome, true), dir, "welcome.png") && ok;
  }
  {
    kv::dialogs::DefaultPlayerNotice notice({});
    ok = Save(Framed(notice, true), dir, "default-player.png") && ok;
  }
  {
    kv::dialogs::AboutBox about(skin->splash);
    ok = Save(Framed(about, true), dir, "about.png") && ok;
  }
  return ok ? 0 : 1;
}
