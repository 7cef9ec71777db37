/*
 * Builds each pop-up menu as a tree of entries, using small helpers for the sections several menus
 * share (time and title modes, play modes, custom list, help, database, disc). MenuLayout builds
 * all eight trees once, in a function-local static, so their texts and keys stay fixed for the
 * program's life. Accelerators walks the Main tree and then the Minimized tree, keeping the first
 * command found for each key. WebLinks pairs the web-link command ids defined here with their
 * addresses.
 */
#include "player/ui/menu_layout.h"

#include <set>

#include "player/ui/command_ids.h"

namespace kv::ui {
namespace {

using Kind = MenuEntry::Kind;

// An empty `key` means the item has no accelerator; CollectKeys skips it.
MenuEntry Item(std::string text, int command, std::string key = {}) {
  return {Kind::Item, std::move(text), command, std::move(key), {}};
}
// Separators, submenus and the list placeholders carry command 0 and no key, so they never yield
// an accelerator.
MenuEntry Separator() { return {Kind::Separator, {}, 0, {}, {}}; }
MenuEntry Submenu(std::string text, std::vector<MenuEntry> items) {
  return {Kind::Submenu, std::move(text), 0, {}, std::move(items)};
}
// Both lists are placeholders with no items of their own; the track list carries a title text and
// the drive list carries none.
MenuEntry TrackList() { return {Kind::Tracks, "&Tracks", 0, {}, {}}; }
MenuEntry DriveList() { return {Kind::Drives, {}, 0, {}, {}}; }

// The maker's pages, the CDDB site and a music shop.
constexpr int kMakerSite = cmd::kFirstWebLink;
// The five web-link commands are consecutive offsets from kFirstWebLink; they must stay distinct
// and match the entries of WebLinks().
constexpr int kCddbSite = cmd::kFirstWebLink + 1;
constexpr int kMusicShop = cmd::kFirstWebLink + 2;
constexpr int kMakerSupport = cmd::kFirstWebLink + 3;
constexpr int kMakerNews = cmd::kFirstWebLink + 4;

// The six time modes sit at kFirstTimeMode + 0 .. + 5 in menu order, so an item's offset from
// kFirstTimeMode equals its position in this list.
std::vector<MenuEntry> TimeModes() {
  return {Item("&Track Elapsed Time", cmd::kFirstTimeMode + 0),
          Item("T&rack Remaining Time", cmd::kFirstTimeMode + 1),
          Item("Track T&otal Time", cmd::kFirstTimeMode + 2),
          Item("&Disc Elapsed Time", cmd::kFirstTimeMode + 3),
          Item("D&isc Remaining Time", cmd::kFirstTimeMode + 4),
          Item("Disc Tot&al Time", cmd::kFirstTimeMode + 5)};
}

std::vector<MenuEntry> TitleModes() {
  // "&&" shows a literal ampersand, while the single "&" that follows marks the access key:
  // "Artist && &Disc Title" shows "Artist & Disc Title" with D as its key.
  return {Item("Artist && &Disc Title", cmd::kArtistDiscTitle), Item("Disc Title && T&rack", cmd::kDiscTitleTrack),
          Item("Artist && &Track", cmd::kArtistTrack)};
}

std::vector<MenuEntry> PlayModes() {
  // These entries, with F9 and F5, appear in the main, compact, tray and play-mode menus;
  // Accelerators keeps each key only once.
  return {Item("&Continuous", cmd::kContinuous),
          Item("&Repeat Track", cmd::kRepeatTrack),
          Item("Repeat &All", cmd::kRepeatAll),
          Item("&Shuffle", cmd::kShuffle),
          Item("&Intro Scan", cmd::kIntroScan, "F9"),
          Separator(),
          Item("C&hange Play Mode", cmd::kChangePlayMode, "F5")};
}

std::vector<MenuEntry> CustomList() {
  return {Item("&Custom Play List", cmd::kCustomPlayList, "F12"),
          Item("&Edit Custom Play List...", cmd::kEditCustomPlayList, "F11")};
}

// Joins the two sections that the DispTime and DispTitle panel menus show on their own, each
// ending with its change command, into one list.
std::vector<MenuEntry> Display() {
  std::vector<MenuEntry> items = TimeModes();
  items.push_back(Separator());
  items.push_back(Item("Cha&nge Time Display", cmd::kChangeTimeDisplay, "F6"));
  items.push_back(Separator());
  // The temporary vector from TitleModes() lives until the loop ends, so moving its entries out is
  // fine.
  for (MenuEntry& e : TitleModes()) items.push_back(std::move(e));
  items.push_back(Separator());
  items.push_back(Item("C&hange Title Display", cmd::kChangeTitleDisplay, "F7"));
  return items;
}

// "Ctrl+F8" for the online update appears here and in Main with the same command, so it yields one
// accelerator.
std::vector<MenuEntry> Help() {
  return {Item("&Contents and Index", cmd::kHelpContents, "F1"),
          Item("&Using Help", cmd::kUsingHelp),
          Item("W&elcome && Tip of the day...", cmd::kWelcome, "Alt+F1"),
          Separator(),
          Item("Corvane on the &Web", kMakerSite),
          Item("&Support and Questions", kMakerSupport),
          Item("&News of KV-CDPlayer", kMakerNews),
          Item("Free &Online Update (Internet)...", cmd::kOnlineUpdate, "Ctrl+F8"),
          Separator(),
          Item("&About KV-CDPlayer 2.5...", cmd::kAbout, "Ctrl+F1")};
}

// Shared by the main and tray menus. F3 here names the same command as Main's top-level "Database
// Manager..." item.
MenuEntry DatabaseMenu() {
  return Submenu("D&atabase", {Item("&Open Database Manager...", cmd::kDatabaseManager, "F3"),
                               Item("&Search a Disc...", cmd::kSearchDisc, "Ctrl+F"),
                               Item("&Print...", cmd::kPrint, "Ctrl+P"),
                               Item("&Batch Query CDDB...", cmd::kBatchQueryCddb, "Ctrl+Q"),
                               Separator(),
                               Item("&Import Discs...", cmd::kImportDiscs),
                               Item("&Export Discs...", cmd::kExportDiscs),
                               Separator(),
                               Item("&Reindex && Pack Database", cmd::kReindexPack)});
}

MenuEntry DiscMenu() {
  return Submenu("&Disc", {Item("&Query CDDB...", cmd::kQueryCddb), Item("&Submit to CDDB...", cmd::kSubmitCddb),
                           Separator(), Item("&Disc Properties...", cmd::kDiscProperties, "F4")});
}

// The top-level F3 item comes before the Database submenu in this list, so CollectKeys meets its
// key first; both name kDatabaseManager.
std::vector<MenuEntry> Main() {
  return {Item("&Preferences...", cmd::kPreferences, "F2"),
          Item("Database &Manager...", cmd::kDatabaseManager, "F3"),
          Separator(),
          Item("&Full Screen", cmd::kFullScreen, "F8"),
          Item("Minimi&zed", cmd::kMinimized, "Tab"),
          Separator(),
          TrackList(),
          DriveList(),
          Separator(),
          DatabaseMenu(),
          DiscMenu(),
          Submenu("&Custom Play List", CustomList()),
          Submenu("Play M&ode", PlayModes()),
          Submenu("Di&splay", Display()),
          Separator(),
          Submenu("Web Sit&es", {Item("&Corvane Software", kMakerSite), Item("&CDDB Web Site", kCddbSite),
                                 Item("&Music Shop", kMusicShop)}),
          Item("Free &Online Update (Internet)...", cmd::kOnlineUpdate, "Ctrl+F8"),
          Separator(),
          Submenu("&Help", Help())};
}

// The compact panel's menu: the transport first, then the window and the main menu's parts.
std::vector<MenuEntry> Minimized() {
  // The transport items carry no keys. Every key in this menu also appears in Main.
  return {Item("&Play/Pause", cmd::kPlayPause),
          Item("&Stop", cmd::kStop),
          Item("Previous Trac&k", cmd::kPreviousTrack),
          Item("&Next Track", cmd::kNextTrack),
          Item("Eject/L&oad", cmd::kEjectLoad),
          Item("M&ute", cmd::kMute),
          Separator(),
          TrackList(),
          DriveList(),
          Separator(),
          Item("Minimi&zed", cmd::kMinimized, "Tab"),
          Item("&Full Screen", cmd::kFullScreen, "F8"),
          Separator(),
          Item("&Preferences...", cmd::kPreferences, "F2"),
          Item("Database &Manager...", cmd::kDatabaseManager, "F3"),
          Submenu("&Custom Play List", CustomList()),
          Submenu("Play M&ode", PlayModes()),
          Submenu("Di&splay", Display()),
          Submenu("&Help", Help()),
          Separator(),
          Item("E&xit", cmd::kClose)};
}

// The tray icon's menu: Show/Hide first (its text follows the window: strings 111 and 112, set
// when the menu opens), the window modes, the transport, the track and drive lists, then the main
// menu's parts.
std::vector<MenuEntry> SysTray() {
  // Accelerators does not walk this tree. Each key shown here also appears in Main, so each has an
  // accelerator there.
  return {Item("S&how Player", cmd::kShowHidePlayer),
          Separator(),
          Item("Minimi&zed", cmd::kMinimized, "Tab"),
          Item("&Full Screen", cmd::kFullScreen, "F8"),
          Separator(),
          Item("&Play/Pause", cmd::kPlayPause),
          Item("&Stop", cmd::kStop),
          Item("&Next Track", cmd::kNextTrack),
          Item("Previous Trac&k", cmd::kPreviousTrack),
          Item("Eject/L&oad", cmd::kEjectLoad),
          Item("M&ute", cmd::kMute),
          TrackList(),
          DriveList(),
          Separator(),
          Item("&Preferences...", cmd::kPreferences, "F2"),
          DatabaseMenu(),
          DiscMenu(),
          Submenu("&Custom Play List", CustomList()),
          Submenu("Play M&ode", PlayModes()),
          Separator(),
          Submenu("&Help", Help()),
          Separator(),
          Item("E&xit", cmd::kClose)};
}

// There is one case per PanelMenu value; the final `return {}` is reached only for a value outside
// the enumeration.
std::vector<MenuEntry> Built(PanelMenu menu) {
  switch (menu) {
    case PanelMenu::Main:
      return Main();
    // Repeats the first part of Display(): the time modes, then the change command with F6.
    case PanelMenu::DispTime: {
      std::vector<MenuEntry> items = TimeModes();
      items.push_back(Separator());
      items.push_back(Item("Cha&nge Time Display", cmd::kChangeTimeDisplay, "F6"));
      return items;
    }
    case PanelMenu::DispTitle: {
      std::vector<MenuEntry> items = TitleModes();
      items.push_back(Separator());
      items.push_back(Item("C&hange Title Display", cmd::kChangeTitleDisplay, "F7"));
      return items;
    }
    case PanelMenu::PlayMode:
      return PlayModes();
    case PanelMenu::Prog:
      return CustomList();
    case PanelMenu::Tracks:
      // The track menu is just the placeholder, which is filled when it opens.
      return {TrackList()};
    case PanelMenu::Minimized:
      return Minimized();
    case PanelMenu::SysTray:
      return SysTray();
  }
  return {};
}

// Walks depth-first in menu order and descends into a submenu before moving on.
// seen.insert(...).second is false for a key already taken, so the first command to claim a key
// keeps it. Separators and the list placeholders have empty keys and are skipped.
void CollectKeys(const std::vector<MenuEntry>& items, std::set<std::string>& seen, std::vector<Accelerator>& out) {
  for (const MenuEntry& e : items) {
    if (e.kind == Kind::Submenu) CollectKeys(e.items, seen, out);
    if (e.kind == Kind::Item && !e.key.empty() && seen.insert(e.key).second) out.push_back({e.command, e.key});
  }
}

}  // namespace

// The array is indexed by the enumerator's value, so its order must match PanelMenu's declaration
// order: Main at 0 through SysTray at 7. It is built once on first call and the returned reference
// stays valid for the rest of the program.
const std::vector<MenuEntry>& MenuLayout(PanelMenu menu) {
  static const std::vector<MenuEntry> menus[] = {
      Built(PanelMenu::Main),     Built(PanelMenu::DispTime), Built(PanelMenu::DispTitle), Built(PanelMenu::PlayMode),
      Built(PanelMenu::Prog),     Built(PanelMenu::Tracks),   Built(PanelMenu::Minimized), Built(PanelMenu::SysTray)};
  return menus[static_cast<int>(menu)];
}

// Main goes first, so for a key found in both trees Main's command wins. As the menus stand, the
// second pass adds no key that Main lacks.
std::vector<Accelerator> Accelerators() {
  std::set<std::string> seen;
  std::vector<Accelerator> out;
  CollectKeys(MenuLayout(PanelMenu::Main), seen, out);
  CollectKeys(MenuLayout(PanelMenu::Minimized), seen, out);
  return out;
}

// Built once on first call. The commands are the kFirstWebLink offsets defined above, which the
// Web Sites and Help items use.
const std::vector<WebLink>& WebLinks() {
  // Addresses of our choosing; the maker's pages live under one address so they can move together.
  static const std::vector<WebLink> links = {
      {kMakerSite, "https://www.corvane.example/kv-cdplayer/"},
      {kCddbSite, "https://gnudb.org/"},
      {kMusicShop, "https://www.discogs.com/"},
      {kMakerSupport, "https://www.corvane.example/kv-cdplayer/support/"},
      {kMakerNews, "https://www.corvane.example/kv-cdplayer/news/"},
  };
  return links;
}

}  // namespace kv::ui
