#pragma once
// The player's tray icon as the main window keeps it: made with the window, shown while
// "IconInTray" is on (it follows every change of the settings, so the preferences only write the
// setting), its menu the tray menu, a primary click and the menu's first item running Show/Hide
// (command 32831: the window hidden or shown, "MainWindowVisible" = the new visibility). A hidden
// window that Minimized or Full Screen shows is stored as shown too.
//
// The window is never out of reach: while no icon is shown (the setting is off, or the desktop has
// no notification area) Show/Hide does not hide the window, a hidden window is shown again as soon
// as the icon goes, and "MainWindowVisible" = 0 is stored back as 1. At construction (before the
// start-up shows the window) only the setting is mended; the start-up then shows the window.
//
// User-interface thread only.

#include <QObject>

#include "player/app/settings_session.h"
#include "player/desktop/system_tray.h"

class QMenu;

namespace kv::ui {
class PlayerWindow;
}

namespace kv::desktop {

class TrayController final : public QObject {
  Q_OBJECT

 public:
  TrayController(ui::PlayerWindow& window, app::SettingsSession& session,
                 CSystemTray::Availability available = CSystemTray::DesktopHasTray);
  ~TrayController() override;

  CSystemTray& Tray() { return tray_; }
  QMenu* Menu() const { return menu_; }
  // Command 32831.
  void ShowHide();
  // Shows and raises the window ("MainWindowVisible" = 1): the desktop's Raise.
  void ShowWindow();

 private:
  void Follow(const settings::Settings& s);

  ui::PlayerWindow& window_;
  app::SettingsSession& session_;
  CSystemTray tray_;
  QMenu* menu_ = nullptr;
  app::SettingsSubscription subscription_;
};

// The program's icon at the sizes the desktop asks for.
QIcon ProgramIcon();

}  // namespace kv::desktop
