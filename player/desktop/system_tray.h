#pragma once
// One notification-area icon of the player (a StatusNotifierItem on today's desktops, the XEmbed
// tray on older X11 ones, both through QSystemTrayIcon): created hidden, shown and hidden on
// request, its tip and picture changeable, its menu opened by a secondary click with the default
// item in bold, a primary click running the default item's command.
//
// A desktop without a notification area gives no icon: every operation then does nothing, and
// Shown() stays false, until a Show finds one.
//
// User-interface thread only.

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace kv::desktop {

class CSystemTray final : public QObject {
  Q_OBJECT

 public:
  // Whether the desktop shows notification icons now (tests give their own answer).
  using Availability = std::function<bool()>;
  static bool DesktopHasTray();

  explicit CSystemTray(QObject* parent = nullptr, Availability available = DesktopHasTray);
  ~CSystemTray() override;

  // Makes the icon, hidden: `menu` (not owned) opens on a secondary click. False when the desktop
  // has no notification area (the icon is then made by the first Show that finds one).
  bool Create(const QString& tip, const QIcon& icon, QMenu* menu);
  bool Enabled() const { return icon_ != nullptr; }
  bool Shown() const { return shown_; }
  // Show asks again whether a notification area is there (a panel may have started since), and
  // makes the icon then if Create could not.
  void Show();
  void Hide();
  void SetTip(const QString& tip);
  void SetIcon(const QIcon& icon);
  QString Tip() const { return tip_; }
  // The item at `position` of the menu is the default one: bold each time the menu opens, and what
  // a primary click runs.
  void SetDefaultMenuItem(int position);

 signals:
  // The primary button was clicked on the icon: the default item's command is due.
  void DefaultItemRequested();

 private:
  bool MakeIcon();
  void ApplyDefaultItem();

  Availability available_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QMenu* menu_ = nullptr;
  QString tip_;
  QIcon picture_;
  int defaultPosition_ = 0;
  bool shown_ = false;
};

}  // namespace kv::desktop
