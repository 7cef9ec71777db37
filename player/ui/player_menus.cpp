/*
 * Builds each panel menu on its first request and caches it. Every item carries its command id in
 * a dynamic property and runs that command through the command table when triggered. Filled menus
 * refresh on aboutToShow and ask the table again for enabled and checked states. Track menus are
 * rebuilt from the track list each time, and drive items are reinserted before a hidden marker.
 * The MenuLists functions given to SetLists are called only while filling.
 */
#include "player/ui/player_menus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

#include "platform/string_table.h"
#include "player/ui/command_ids.h"
#include "player/ui/qt_text.h"

namespace kv::ui {
namespace {

// The dynamic property that tags an action with its command id. Refresh reads it back, and skips
// actions that lack it.
constexpr char kCommandProperty[] = "kvCommand";

// The key is shown after a tab, as menus show accelerators; the accelerators themselves are the
// window's (PlayerWindow), so a key works with no menu open.
QString Label(const MenuEntry& e) {
  QString text = FromAnsi(e.text);
  if (!e.key.empty()) text += QLatin1Char('\t') + QString::fromLatin1(e.key.c_str());
  return text;
}

}  // namespace

PlayerMenus::PlayerMenus(CommandTable& commands, QWidget* parent) : QObject(parent), commands_(commands), parent_(parent) {}

PlayerMenus::~PlayerMenus() {
  // Only the cached top-level menus are deleted here; submenus made by addMenu are children of
  // their parent menu.
  for (auto& [which, menu] : menus_) delete menu;
}

QMenu* PlayerMenus::Menu(PanelMenu which) {
  auto it = menus_.find(which);
  if (it != menus_.end()) return it->second;
  auto* menu = new QMenu(parent_);
  // This menu has no fixed items: it is emptied and refilled from the current list each time it
  // opens.
  if (which == PanelMenu::Tracks) {
    // The track list pop-up is the list itself.
    trackMenus_.push_back(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillTracks(menu); });
  } else {
    Fill(menu, MenuLayout(which));
  }
  menus_[which] = menu;
  return menu;
}

QAction* PlayerMenus::AddCommand(QMenu* menu, const QString& text, int command) {
  QAction* action = menu->addAction(text);
  action->setProperty(kCommandProperty, command);
  connect(action, &QAction::triggered, this, [this, command] { commands_.Run(command); });
  return action;
}

void PlayerMenus::Fill(QMenu* menu, const std::vector<MenuEntry>& items) {
  for (const MenuEntry& e : items) {
    switch (e.kind) {
      case MenuEntry::Kind::Item:
        AddCommand(menu, Label(e), e.command);
        break;
      case MenuEntry::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuEntry::Kind::Submenu: {
        QMenu* sub = menu->addMenu(FromAnsi(e.text));
        Fill(sub, e.items);
        break;
      }
      case MenuEntry::Kind::Tracks: {
        QMenu* sub = menu->addMenu(FromAnsi(e.text));
        trackMenus_.push_back(sub);
        connect(sub, &QMenu::aboutToShow, this, [this, sub] { FillTracks(sub); });
        break;
      }
      case MenuEntry::Kind::Drives: {
        // A hidden separator marks where FillDrives inserts the drive items, so the drive list
        // keeps its place among the fixed items however many drives there are.
        QAction* marker = menu->addSeparator();
        marker->setVisible(false);
        driveMarkers_[menu] = marker;
        break;
      }
    }
  }
  // For a submenu, the recursive Fill connects its own Refresh as well, so a submenu is refreshed
  // again when it opens itself.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { Refresh(menu); });
}

void PlayerMenus::FillTracks(QMenu* menu) {
  menu->clear();
  if (!lists_.tracks) return;
  const auto items = lists_.tracks();
  // Entries past kMaxTrackItems are dropped; entry i runs command kFirstTrackItem + i.
  for (std::size_t i = 0; i < items.size() && static_cast<int>(i) < cmd::kMaxTrackItems; ++i) {
    QAction* action = AddCommand(menu, FromAnsi(items[i].text), cmd::kFirstTrackItem + static_cast<int>(i));
    // Only the checked entry is made checkable, so the other entries show no empty check box.
    action->setCheckable(items[i].checked);
    action->setChecked(items[i].checked);
    action->setEnabled(commands_.Enabled(cmd::kFirstTrackItem + static_cast<int>(i)));
  }
}

void PlayerMenus::FillDrives(QMenu* menu) {
  const auto marker = driveMarkers_.find(menu);
  if (marker == driveMarkers_.end()) return;
  // The items from the last opening are taken out first; deleteLater defers their deletion.
  for (QAction* old : driveItems_[menu]) {
    menu->removeAction(old);
    old->deleteLater();
  }
  driveItems_[menu].clear();
  if (!lists_.drives) return;
  const std::vector<std::string> drives = lists_.drives();
  const int current = lists_.currentDrive ? lists_.currentDrive() : -1;
  const QString format = FromAnsi(platform::LoadString(platform::strings::kPlayerDrive));
  for (std::size_t i = 0; i < drives.size() && static_cast<int>(i) < cmd::kMaxDrives; ++i) {
    const int command = cmd::kFirstDrive + static_cast<int>(i);
    // A drive is a device or an image file: its name is the file system's, not display text; an
    // "&" in it is no access key.
    QString name = QString::fromLocal8Bit(drives[i]);
    // Example: a file named Rock&Roll.iso becomes Rock&&Roll.iso, which the menu shows as
    // Rock&Roll.iso with no underlined key.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QString text = format;
    // The string table's format holds %s where the drive name goes; every %s is replaced.
    text.replace(QStringLiteral("%s"), name);
    auto* action = new QAction(text, menu);
    action->setProperty(kCommandProperty, command);
    connect(action, &QAction::triggered, this, [this, command] { commands_.Run(command); });
    action->setCheckable(static_cast<int>(i) == current);
    action->setChecked(static_cast<int>(i) == current);
    action->setEnabled(commands_.Enabled(command));
    menu->insertAction(marker->second, action);
    driveItems_[menu].push_back(action);
  }
}

void PlayerMenus::Refresh(QMenu* menu) {
  // A track menu is rebuilt instead of refreshed, since its items come from the list each time.
  if (std::find(trackMenus_.begin(), trackMenus_.end(), menu) != trackMenus_.end()) {
    FillTracks(menu);
    return;
  }
  FillDrives(menu);
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      const bool tracks = std::find(trackMenus_.begin(), trackMenus_.end(), sub) != trackMenus_.end();
      if (tracks) {
        // An empty or absent track list greys the submenu's entry and leaves the submenu unfilled.
        const bool any = lists_.tracks && !lists_.tracks().empty();
        action->setEnabled(any);
        if (any) FillTracks(sub);
      } else {
        Refresh(sub);
      }
      continue;
    }
    const QVariant command = action->property(kCommandProperty);
    if (!command.isValid()) continue;
    const int id = command.toInt();
    // FillDrives has already set the drive items' enabled and checked states; skipping them here
    // keeps the check on the current drive.
    if (id >= cmd::kFirstDrive && id < cmd::kFirstDrive + cmd::kMaxDrives) continue;  // set by FillDrives
    action->setEnabled(commands_.Enabled(id));
    const bool checked = commands_.Checked(id);
    action->setCheckable(checked);
    action->setChecked(checked);
  }
}

}  // namespace kv::ui
