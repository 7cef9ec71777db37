#pragma once
// The window's pop-up menus built from MenuLayout: each item runs its command through the command
// table; items without a handler are greyed; check marks follow the table's CheckWhen predicates;
// the track list and the drive list are filled each time a menu opens. User-interface thread only.

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "player/playback/player_engine.h"
#include "player/ui/command_table.h"
#include "player/ui/menu_layout.h"

class QAction;
class QMenu;
class QWidget;

namespace kv::ui {

// What the lists of the menus show, asked when a menu opens.
struct MenuLists {
  std::function<std::vector<playback::PlayerEngine::TrackMenuItem>()> tracks;
  std::function<std::vector<std::string>()> drives;  // drive names
  std::function<int()> currentDrive;                 // index in `drives`, -1 when none
};

class PlayerMenus final : public QObject {
  Q_OBJECT

 public:
  PlayerMenus(CommandTable& commands, QWidget* parent);
  ~PlayerMenus() override;

  void SetLists(MenuLists lists) { lists_ = std::move(lists); }
  QMenu* Menu(PanelMenu which);
  // Enables, checks and fills `menu` and its submenus as they are now (also done when it opens).
  void Refresh(QMenu* menu);

 private:
  void Fill(QMenu* menu, const std::vector<MenuEntry>& items);
  QAction* AddCommand(QMenu* menu, const QString& text, int command);
  void FillTracks(QMenu* menu);
  void FillDrives(QMenu* menu);

  CommandTable& commands_;
  QWidget* parent_;
  MenuLists lists_;
  std::map<PanelMenu, QMenu*> menus_;
  // The drive list's place in a menu: the items go before this (hidden) marker.
  std::map<QMenu*, QAction*> driveMarkers_;
  std::map<QMenu*, std::vector<QAction*>> driveItems_;
  std::vector<QMenu*> trackMenus_;
};

}  // namespace kv::ui
