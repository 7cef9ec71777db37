#pragma once
// The tray icon's menu: the window's "SysTray" menu (built by PlayerMenus from MenuLayout, so its
// items run the window's commands, grey and check as the command table says, and fill the track and
// drive lists each time it opens), with its first item, Show/Hide (command 32831), reading "&Hide
// Player" (string 112) while the window is visible and "S&how Player" (string 111) when not.
// User-interface thread only.

#include <QString>

#include <functional>

class QMenu;
class QObject;

namespace kv::ui {
class PlayerMenus;
}

namespace kv::desktop {

// Where Show/Hide stands in the tray menu.
inline constexpr int kShowHidePosition = 0;

// String 112 when `windowVisible`, else 111.
QString ShowHideText(bool windowVisible);

// The menu, brought up to date (texts, greying, check marks, lists) now and each time it opens,
// while `owner` (the one asking; the menu lives on with the window) lasts.
QMenu* TrayMenu(ui::PlayerMenus& menus, QObject* owner, std::function<bool()> windowVisible);

}  // namespace kv::desktop
