/*
 * Wraps a QSystemTrayIcon that is made lazily. Create records the tip, picture and menu and tries
 * to make the icon; Show retries when Create found no notification area. The stored tip and
 * picture are applied when the icon is made and whenever they change, so the setters work before
 * the icon exists. The menu's default action is applied again each time the menu opens.
 */
#include "player/desktop/system_tray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace kv::desktop {

bool CSystemTray::DesktopHasTray() { return QSystemTrayIcon::isSystemTrayAvailable(); }

CSystemTray::CSystemTray(QObject* parent, Availability available)
    : QObject(parent), available_(std::move(available)) {}

CSystemTray::~CSystemTray() { Hide(); }

bool CSystemTray::Create(const QString& tip, const QIcon& icon, QMenu* menu) {
  tip_ = tip;
  picture_ = icon;
  menu_ = menu;
  // Applying the default item on each open keeps the bold item in step with the menu's actions,
  // even if they changed since.
  if (menu_) connect(menu_, &QMenu::aboutToShow, this, &CSystemTray::ApplyDefaultItem);
  return MakeIcon();
}

bool CSystemTray::MakeIcon() {
  if (icon_) return true;
  // A null Availability counts as no notification area.
  if (!available_ || !available_()) return false;
  icon_ = std::make_unique<QSystemTrayIcon>(picture_);
  icon_->setToolTip(tip_);
  if (menu_) icon_->setContextMenu(menu_);
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A double click arrives after the click it began with: the click already toggled.
    if (reason == QSystemTrayIcon::Trigger) emit DefaultItemRequested();
  });
  return true;
}

void CSystemTray::Show() {
  if (shown_) return;
  // A panel that started after the player: the icon is made now.
  if (!MakeIcon()) return;
  // MakeIcon also returns true for an icon made earlier, so the area is asked about again before
  // showing.
  if (available_ && !available_()) return;
  icon_->show();
  shown_ = true;
}

void CSystemTray::Hide() {
  // With no icon there is nothing to hide, so the destructor is harmless when Create never
  // succeeded.
  if (!icon_ || !shown_) return;
  icon_->hide();
  shown_ = false;
}

void CSystemTray::SetTip(const QString& tip) {
  tip_ = tip;
  if (icon_) icon_->setToolTip(tip);
}

void CSystemTray::SetIcon(const QIcon& icon) {
  picture_ = icon;
  if (icon_) icon_->setIcon(icon);
}

void CSystemTray::SetDefaultMenuItem(int position) {
  defaultPosition_ = position;
  ApplyDefaultItem();
}

void CSystemTray::ApplyDefaultItem() {
  if (!menu_) return;
  const QList<QAction*> actions = menu_->actions();
  // A negative or out-of-range position clears the default action instead of indexing past the
  // list.
  menu_->setDefaultAction(defaultPosition_ >= 0 && defaultPosition_ < actions.size() ? actions[defaultPosition_]
                                                                                      : nullptr);
}

}  // namespace kv::desktop
