/*
 * Ties the tray icon to the player window and the settings. The icon's menu and primary click run
 * the show/hide command, and the window's visibility is stored in mainWindowVisible. The rule kept
 * throughout is that a hidden window needs a shown icon, so whenever no icon is shown the window
 * is brought back and stored as visible. Settings changes reach Follow through the subscription
 * taken last in the constructor, after the icon and menu are set up.
 */
#include "player/desktop/tray_controller.h"

#include <QMenu>

#include "platform/string_table.h"
#include "player/desktop/tray_menu.h"
#include "player/ui/command_ids.h"
#include "player/ui/player_window.h"
#include "player/ui/qt_text.h"

// The icon set is compiled into this library: a static library's resources are made known by hand.
static void InitialiseDesktopResources() { Q_INIT_RESOURCE(desktop); }

namespace kv::desktop {
namespace {

constexpr int kTipString = 113;  // "Corvane KV-CDPlayer"

void StoreVisible(app::SettingsSession& session, bool visible) {
  // Writes only on a real change, so repeated calls issue no settings change.
  const int value = visible ? 1 : 0;
  if (session.Current().mainWindowVisible != value)
    session.Change([value](settings::Settings& s) { s.mainWindowVisible = value; });
}

void Bring(QWidget& window) {
  window.show();
  // Clears the minimized flag, since show alone leaves a minimized window minimized and raise and
  // activate would not bring it forward.
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
}

}  // namespace

QIcon ProgramIcon() {
  // A static local, so the resources are registered once, on the first call.
  static const bool initialised = (InitialiseDesktopResources(), true);
  (void)initialised;
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/kvcdplay/icons/%1x%1/kvcdplay.png").arg(size), QSize(size, size));
  return icon;
}

TrayController::TrayController(ui::PlayerWindow& window, app::SettingsSession& session,
                               CSystemTray::Availability available)
    : window_(window), session_(session), tray_(this, std::move(available)) {
  window_.Commands().Bind(ui::cmd::kShowHidePlayer, [this] { ShowHide(); });
  menu_ = TrayMenu(window_.Menus(), this, [this] { return window_.isVisible(); });
  tray_.Create(ui::FromAnsi(platform::LoadString(kTipString)), ProgramIcon(), menu_);
  tray_.SetDefaultMenuItem(kShowHidePosition);
  // A primary click goes through the same command as the menu item, so both paths end in ShowHide.
  connect(&tray_, &CSystemTray::DefaultItemRequested, this,
          [this] { window_.Commands().Run(ui::cmd::kShowHidePlayer); });

  // Minimized and Full Screen show a hidden window too.
  connect(&window_, &ui::PlayerWindow::ShownAgain, this, [this] { StoreVisible(session_, true); });

  if (session_.Current().iconInTray != 0) tray_.Show();
  // Covers both iconInTray off and a desktop with no notification area: the window must then count
  // as visible.
  if (!tray_.Shown()) StoreVisible(session_, true);
  subscription_ = session_.Subscribe([this](const settings::Settings& s) { Follow(s); });
}

// Removes the binding whose lambda captures this controller.
TrayController::~TrayController() { window_.Commands().Unbind(ui::cmd::kShowHidePlayer); }

void TrayController::Follow(const settings::Settings& s) {
  if (s.iconInTray != 0) {
    tray_.Show();
  } else {
    tray_.Hide();
  }
  // While an icon is shown, the window's visibility is left as it is.
  if (tray_.Shown()) return;
  if (!window_.isVisible()) Bring(window_);
  StoreVisible(session_, true);
}

void TrayController::ShowHide() {
  if (window_.isVisible()) {
    // Without an icon nothing would bring it back.
    if (!tray_.Shown()) {
      Bring(window_);
      return;
    }
    window_.hide();
    StoreVisible(session_, false);
  } else {
    ShowWindow();
  }
}

void TrayController::ShowWindow() {
  Bring(window_);
  StoreVisible(session_, true);
}

}  // namespace kv::desktop
