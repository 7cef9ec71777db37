#pragma once
// The player's menus as data: every item with its text, command and key, in order. The window builds
// its pop-up menus from these, the accelerators from the keys, and the tests read them. Texts are
// the menus' own (with "&" before the access key and "&&" for an ampersand). No Qt.

#include <string>
#include <vector>

#include "player/ui/panel_areas.h"

namespace kv::ui {

struct MenuEntry {
  enum class Kind {
    Item,       // a command
    Separator,
    Submenu,    // `items` under `text`
    Tracks,     // the track list: one item per entry, filled when the menu opens
    Drives,     // the drive list: "Player %s" per drive, filled when the menu opens
  };
  Kind kind = Kind::Item;
  std::string text;
  int command = 0;
  std::string key;  // "F2", "Ctrl+F", "Tab"; empty when none
  std::vector<MenuEntry> items;
};

// The entries of a pop-up menu.
const std::vector<MenuEntry>& MenuLayout(PanelMenu menu);

// Every (command, key) pair of the menus, once per key: the window's accelerators.
struct Accelerator {
  int command;
  std::string key;
};
std::vector<Accelerator> Accelerators();

// The web links of the "Web Sites" and "Help" menus: command and address.
struct WebLink {
  int command;
  const char* address;
};
const std::vector<WebLink>& WebLinks();

}  // namespace kv::ui
