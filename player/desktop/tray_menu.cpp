/*
 * Gives the tray icon the window's SysTray menu from PlayerMenus. The menu is refreshed once, and
 * its Show/Hide item is relabelled now and on every aboutToShow, so the label matches the window's
 * visibility at the moment the menu opens.
 */
#include "player/desktop/tray_menu.h"

#include <QAction>
#include <QMenu>

#include "platform/string_table.h"
#include "player/ui/player_menus.h"
#include "player/ui/qt_text.h"

namespace kv::desktop {
namespace {

constexpr int kShowPlayerString = 111;  // "S&how Player"
constexpr int kHidePlayerString = 112;  // "&Hide Player"

// The item is relabelled only when the menu has an entry at kShowHidePosition; a menu with fewer
// entries is left as it is.
void UpdateShowHide(QMenu* menu, bool windowVisible) {
  const QList<QAction*> actions = menu->actions();
  if (actions.size() > kShowHidePosition) actions[kShowHidePosition]->setText(ShowHideText(windowVisible));
}

}  // namespace

QString ShowHideText(bool windowVisible) {
  return ui::FromAnsi(platform::LoadString(windowVisible ? kHidePlayerString : kShowPlayerString));
}

QMenu* TrayMenu(ui::PlayerMenus& menus, QObject* owner, std::function<bool()> windowVisible) {
  QMenu* menu = menus.Menu(ui::PanelMenu::SysTray);
  QObject::connect(menu, &QMenu::aboutToShow, owner,
                   [menu, windowVisible] { UpdateShowHide(menu, windowVisible && windowVisible()); });
  menus.Refresh(menu);
  UpdateShowHide(menu, windowVisible && windowVisible());
  return menu;
}

}  // namespace kv::desktop
