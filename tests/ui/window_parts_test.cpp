// The player window's pieces without a window: the command table, the button kinds with their
// repeat counted in ticks, the placement rule, the right-click areas, the keyboard map and the menus'
// layout.

#include <gtest/gtest.h>

#include <Qt>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "player/skin/skin_layout.h"
#include "player/ui/button_action.h"
#include "player/ui/command_ids.h"
#include "player/ui/command_table.h"
#include "player/ui/keyboard_map.h"
#include "player/ui/menu_layout.h"
#include "player/ui/panel_areas.h"
#include "player/ui/placement.h"
#include "player/ui/window_settings.h"

namespace kv::ui {
namespace {

// Records every call the table makes, as "press 116", "repeat 116", "release 116", "run 32783".
struct Recorder {
  // Each handler made by Note appends its fixed label here, so a test checks the exact order of
  // the table's calls by comparing this vector.
  std::vector<std::string> calls;
  CommandTable::Handler Note(std::string what) {
    // The handler holds a pointer to this Recorder and a copy of the label, so the Recorder has to
    // stay where it is for as long as the table may call the handler.
    return [this, what] { calls.push_back(what); };
  }
};

TEST(CommandTable, UnboundCommandsAreGreyAndBindingEnablesThemAndTheirButtons) {
  CommandTable table;
  Recorder r;
  int changes = 0;
  table.OnChange([&] { ++changes; });
  // The alias is made before any binding, and the button still reads as disabled and refuses to
  // run; Enabled and Run on the alias follow whatever its target has at the time of the call.
  table.Alias(cmd::kPropertiesButton, cmd::kDiscProperties);
  EXPECT_FALSE(table.Enabled(cmd::kDiscProperties));
  EXPECT_FALSE(table.Enabled(cmd::kPropertiesButton));
  // Run reports whether a handler was called, so false here means the unbound command did nothing.
  EXPECT_FALSE(table.Run(cmd::kPropertiesButton));

  table.Bind(cmd::kDiscProperties, r.Note("properties"));
  EXPECT_TRUE(table.Enabled(cmd::kDiscProperties));
  EXPECT_TRUE(table.Enabled(cmd::kPropertiesButton));
  // Running the button and running the command reach the same handler, hence the two "properties"
  // entries.
  EXPECT_TRUE(table.Run(cmd::kPropertiesButton));
  EXPECT_TRUE(table.Run(cmd::kDiscProperties));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"properties", "properties"}));

  table.Unbind(cmd::kDiscProperties);
  EXPECT_FALSE(table.Enabled(cmd::kPropertiesButton));
  // Only the three changes to the table notify; the Enabled and Run queries in between do not add
  // to the count.
  EXPECT_EQ(changes, 3);  // alias, bind, unbind: the menus hear of each
}

TEST(CommandTable, ConditionsGreyABoundCommandAndCheckMarksFollowTheirPredicate) {
  CommandTable table;
  Recorder r;
  bool disc = false, muted = false;
  table.Bind(cmd::kStop, r.Note("stop"));
  // The predicate is read on each call, not when it is set: flipping disc below makes the same Run
  // succeed without touching the table again.
  table.EnableWhen(cmd::kStop, [&] { return disc; });
  table.Alias(cmd::kStopButton, cmd::kStop);
  table.Bind(cmd::kMute, r.Note("mute"));
  table.CheckWhen(cmd::kMute, [&] { return muted; });
  table.Alias(cmd::kMuteButton, cmd::kMute);

  // Bound but failing its condition, the command is refused through its alias and its handler is
  // not called, which is why calls ends with a single "stop".
  EXPECT_FALSE(table.Run(cmd::kStopButton));
  disc = true;
  EXPECT_TRUE(table.Run(cmd::kStopButton));
  EXPECT_FALSE(table.Checked(cmd::kMute));
  muted = true;
  EXPECT_TRUE(table.Checked(cmd::kMute));
  // The check mark follows the alias to kMute; kStop has no CheckWhen, so it reads as unchecked.
  EXPECT_TRUE(table.Checked(cmd::kMuteButton));
  EXPECT_FALSE(table.Checked(cmd::kStop));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"stop"}));
}

TEST(CommandTable, HeldCommandsPressRepeatAndReleaseAndAClickIsAPressLetGoAtOnce) {
  CommandTable table;
  Recorder r;
  table.BindHeld(cmd::kNextButton, r.Note("press"), r.Note("repeat"), r.Note("release"));
  table.Press(cmd::kNextButton);
  table.Repeat(cmd::kNextButton);
  table.Release(cmd::kNextButton);
  // Run on a held command is a click: the press handler, then the release handler, with no repeat
  // between them.
  table.Run(cmd::kNextButton);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"press", "repeat", "release", "press", "release"}));
}

TEST(CommandTable, RangesHandTheirIndex) {
  CommandTable table;
  std::vector<int> chosen;
  // The range covers kFirstTrackItem to kFirstTrackItem + 99, and the handler receives the offset
  // from the first id, not the command id.
  table.BindRange(cmd::kFirstTrackItem, 100, [&](int i) { chosen.push_back(i); });
  EXPECT_TRUE(table.Run(cmd::kFirstTrackItem + 4));
  EXPECT_TRUE(table.Run(cmd::kFirstTrackItem));
  // One past the end of the range is not bound, so Run refuses it and the handler only ever sees 4
  // and 0.
  EXPECT_FALSE(table.Run(cmd::kFirstTrackItem + 100));
  EXPECT_EQ(chosen, (std::vector<int>{4, 0}));
}

// ---- buttons ----

TEST(ButtonAction, HeldNextRepeatsFromTheSixthTickThenEveryTick) {
  CommandTable table;
  Recorder r;
  table.BindHeld(cmd::kNextButton, r.Note("press"), r.Note("repeat"), r.Note("release"));
  ButtonAction next(table, cmd::kNextButton);
  // The kind comes from the command id alone; kNextButton is one of the four repeat ids checked in
  // KindsAreThoseOfThePanel.
  ASSERT_EQ(next.Kind(), ButtonKind::Repeat);
  next.Press();
  // The press goes out at once, before any tick.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"press"}));
  // Ticks 1 to 5 (100 to 500 ms) send nothing; tick 6 (600 ms) and every later tick repeat.
  std::vector<int> repeatsAfterTick;
  for (int tick = 1; tick <= 9; ++tick) {
    next.Tick();
    // Subtracting one takes the press out, so each entry is the number of repeats sent so far.
    repeatsAfterTick.push_back(static_cast<int>(r.calls.size()) - 1);
  }
  EXPECT_EQ(repeatsAfterTick, (std::vector<int>{0, 0, 0, 0, 0, 1, 2, 3, 4}));
  next.Release();
  EXPECT_EQ(r.calls.back(), "release");
  next.Tick();  // let go: no more repeats
  // Over nine ticks only ticks 6 to 9 repeat, giving four repeats; the tick after Release adds
  // none.
  EXPECT_EQ(r.calls.size(), 6u);  // the press, four repeats, the release
}

TEST(ButtonAction, ClickFiresOnReleaseInsideAndMenuAtThePress) {
  CommandTable table;
  Recorder r;
  table.Bind(cmd::kPlay, r.Note("play"));
  table.Alias(cmd::kPlayButton, cmd::kPlay);
  table.Bind(cmd::kMainMenuButton, r.Note("menu"));

  ButtonAction play(table, cmd::kPlayButton);
  play.Press();
  EXPECT_TRUE(r.calls.empty());
  // A click button fires on release, and only when the pointer is still inside; letting go outside
  // drops the click entirely.
  play.Release(/*inside=*/false);  // moved off before letting go
  EXPECT_TRUE(r.calls.empty());
  play.Press();
  play.Release(true);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"play"}));

  ButtonAction menu(table, cmd::kMainMenuButton);
  // A menu button runs its command at the press, not the release, and is not held afterwards, so
  // no release is pending.
  menu.Press();
  EXPECT_EQ(r.calls.back(), "menu");
  EXPECT_FALSE(menu.Held());
  // Because the first press left nothing held, the second press runs the command again and the
  // following Release adds no call.
  menu.Press();  // its menu took the release: the next press opens it again
  menu.Release(true);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"play", "menu", "menu"}));
}

TEST(ButtonAction, KindsAreThoseOfThePanel) {
  std::map<ButtonKind, std::set<int>> kinds;
  // ButtonKind is derived from the id alone; the sets collapse any repeated id.
  for (const skin::ButtonPlace& place : skin::kButtons) kinds[KindOfButton(place.id)].insert(place.id);
  EXPECT_EQ(kinds[ButtonKind::Repeat], (std::set<int>{115, 116, 126, 127}));
  EXPECT_EQ(kinds[ButtonKind::Menu], (std::set<int>{117, 122, 129}));
  // The Click set holds 23 ids, which with the four Repeat and three Menu ids makes 30.
  EXPECT_EQ(kinds[ButtonKind::Click].size(), 30u - 7u);
}

// ---- placement ----

TEST(Placement, FirstRunCentresTheNormalPanelAndPutsTheCompactOneBottomRight) {
  struct Case {
    const char* what;
    PanelSize size;
    skin::Point saved;
    skin::Size screen;
    skin::Point expected;
  };
  // kNeverSaved in either coordinate makes the point count as never saved, as the "only x" case
  // shows.
  const skin::Point never{kNeverSaved, kNeverSaved};
  // The expected points fit a normal panel 577 by 171 and a compact one 310 by 34: centring on
  // 1024x768 gives (1024-577)/2 = 223 and (768-171)/2 = 298, halves dropped; far right keeps 20
  // pixels, 1024-20 = 1004; far down keeps the whole height, 768-171 = 597 or 768-34 = 734; far
  // left and up leave 20 pixels. On the 400x100 screen centring gives x -88, and y -71 is 100-171,
  // the far-down limit, not the centred -35.
  const Case cases[] = {
      {"normal, never saved, 1024x768", PanelSize::Normal, never, {1024, 768}, {223, 298}},
      {"compact, never saved, 1024x768", PanelSize::Compact, never, {1024, 768}, {713, 709}},
      {"normal, never saved, 1920x1080", PanelSize::Normal, never, {1920, 1080}, {671, 454}},
      {"only x never saved counts as never", PanelSize::Normal, {100, kNeverSaved}, {1024, 768}, {223, 298}},
      {"a saved place on screen stays", PanelSize::Normal, {10, 20}, {1024, 768}, {10, 20}},
      {"far right: 20 pixels stay", PanelSize::Normal, {5000, 100}, {1024, 768}, {1004, 100}},
      {"far down (normal): the whole height stays", PanelSize::Normal, {100, 5000}, {1024, 768}, {100, 597}},
      {"far down (compact)", PanelSize::Compact, {100, 5000}, {1024, 768}, {100, 734}},
      {"far left: 20 pixels stay", PanelSize::Normal, {-4000, 100}, {1024, 768}, {20 - 577, 100}},
      {"far up: 20 pixels stay", PanelSize::Normal, {100, -4000}, {1024, 768}, {100, 20 - 171}},
      {"compact far up-left", PanelSize::Compact, {-900, -900}, {1024, 768}, {20 - 310, 20 - 34}},
      {"a screen lower than the panel", PanelSize::Normal, never, {400, 100}, {-88, -71}},
  };
  for (const Case& c : cases) {
    // PlaceWindow takes the panel size, the saved point and the screen size, and returns the point
    // to use.
    const skin::Point got = PlaceWindow(c.size, c.saved, c.screen);
    EXPECT_EQ(got, c.expected) << c.what << ": got (" << got.x << "," << got.y << ")";
  }
}

TEST(WindowSettings, PlacementGoesIntoTheSettingsAndComesBack) {
  settings::Settings s;
  // A default Settings gives a default WindowPlacement, which stands for a user who has never
  // placed the window.
  EXPECT_EQ(PlacementFrom(s), (WindowPlacement{}));  // a new user: never placed
  const WindowPlacement moved{PanelSize::Compact, {-12, 40}, {700, 705}};
  // The first point goes to the player0 fields and the second to the player1 fields: -12 lands in
  // player0PosX and 705 in player1PosY, with the negative value stored as it is.
  StorePlacement(moved, s);
  // The compact size is stored as 1.
  EXPECT_EQ(s.playerSize, 1);
  EXPECT_EQ(s.player0PosX, -12);
  EXPECT_EQ(s.player1PosY, 705);
  EXPECT_EQ(PlacementFrom(s), moved);
  // Any non-zero size reads back as compact, so a size other than 0 or 1 is not rejected.
  s.playerSize = 7;  // any non-zero size is the compact panel
  EXPECT_EQ(PlacementFrom(s).size, PanelSize::Compact);
}

TEST(WindowSettings, PreferencesAreTheSettingsTheWindowOwns) {
  settings::Settings s;
  s.addTootips = 0;
  s.alwaysOnTop = 1;
  s.iconInTaskBar = 0;
  s.scrollDisplay = 0;
  s.displayColorHue = 33;
  s.backColor = 0x123456;
  s.backShadow = 0;
  s.useInternalCursors = 0;
  // The expected struct lists the settings in the order they are set above: the 0 and 1 fields
  // become false and true, while the hue and the colour pass through unchanged.
  EXPECT_EQ(PreferencesFrom(s), (WindowPreferences{false, true, false, false, 33, 0x123456, false, false}));
  // Default settings give default preferences.
  EXPECT_EQ(PreferencesFrom(settings::Settings{}), WindowPreferences{});
}

// ---- right-click areas ----

TEST(PanelAreas, EachAreaOpensItsMenuAndTheRestTheMainMenu) {
  struct Case {
    skin::Point at;
    PanelMenu menu;
  };
  // Neighbouring points probe the area edges: DispTime spans x 150 to 257 and y 59 to 81, so (149,
  // 70) falls to Main; Tracks starts at x 258; PlayMode (y 72 to 81) and Prog (y 59 to 71) share x
  // 360 to 407, so (408, 70) is Main; DispTitle ends at y 113, so (200, 114) is Main; (300, 58)
  // lies just above Tracks.
  const Case cases[] = {
      {{150, 59}, PanelMenu::DispTime},   {{257, 81}, PanelMenu::DispTime},  {{200, 70}, PanelMenu::DispTime},
      {{131, 82}, PanelMenu::DispTitle},  {{407, 113}, PanelMenu::DispTitle},
      {{360, 72}, PanelMenu::PlayMode},   {{407, 81}, PanelMenu::PlayMode},
      {{360, 59}, PanelMenu::Prog},       {{407, 71}, PanelMenu::Prog},
      {{258, 59}, PanelMenu::Tracks},     {{359, 81}, PanelMenu::Tracks},
      {{149, 70}, PanelMenu::Main},       {{408, 70}, PanelMenu::Main},    {{200, 114}, PanelMenu::Main},
      {{10, 10}, PanelMenu::Main},        {{300, 58}, PanelMenu::Main},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuAt(c.at, false), c.menu) << "(" << c.at.x << "," << c.at.y << ")";
  // With the second argument true the point no longer matters: both an area point and an empty
  // corner give the Minimized menu.
  EXPECT_EQ(MenuAt({200, 70}, true), PanelMenu::Minimized);
  EXPECT_EQ(MenuAt({10, 10}, true), PanelMenu::Minimized);
}

// ---- keys ----

TEST(KeyboardMap, KeysPressTheirButtons) {
  struct Case {
    const char* what;
    int key;
    bool keypad;
    std::optional<KeyAction> action;
  };
  using K = KeyAction::Kind;
  // In these cases digits give 100 plus the digit, with 0 giving 110, on the keypad and the main
  // row alike; a comma counts as the decimal key only on the keypad; the arrows give the four
  // repeat-button ids; Tab gives no action because Accelerators binds it to 32788.
  const Case cases[] = {
      {"keypad 1", Qt::Key_1, true, KeyAction{K::Button, 101}},
      {"keypad 9", Qt::Key_9, true, KeyAction{K::Button, 109}},
      {"keypad 0 is track 10", Qt::Key_0, true, KeyAction{K::Button, 110}},
      {"digit 3", Qt::Key_3, false, KeyAction{K::Button, 103}},
      {"digit 0", Qt::Key_0, false, KeyAction{K::Button, 110}},
      {"keypad decimal point", Qt::Key_Period, true, KeyAction{K::Button, 111}},
      {"keypad decimal comma", Qt::Key_Comma, true, KeyAction{K::Button, 111}},
      {"comma elsewhere", Qt::Key_Comma, false, std::nullopt},
      {"left arrow", Qt::Key_Left, false, KeyAction{K::Button, 115}},
      {"right arrow", Qt::Key_Right, false, KeyAction{K::Button, 116}},
      {"up arrow", Qt::Key_Up, false, KeyAction{K::Button, 126}},
      {"down arrow", Qt::Key_Down, false, KeyAction{K::Button, 127}},
      {"Enter", Qt::Key_Return, false, KeyAction{K::PlayOrPause, 0}},
      {"keypad Enter", Qt::Key_Enter, true, KeyAction{K::PlayOrPause, 0}},
      {"Space", Qt::Key_Space, false, KeyAction{K::PlayOrPause, 0}},
      {"Escape", Qt::Key_Escape, false, KeyAction{K::Escape, 0}},
      {"a letter", Qt::Key_A, false, std::nullopt},
      {"Tab is an accelerator", Qt::Key_Tab, false, std::nullopt},
  };
  // A key with no action must give an empty optional, matching the std::nullopt cases.
  for (const Case& c : cases) EXPECT_EQ(KeyActionFor(c.key, c.keypad), c.action) << c.what;
}

// ---- menus ----

// Every item of a menu layout, with submenus, as "text=command".
void Collect(const std::vector<MenuEntry>& items, std::map<int, std::vector<std::string>>& byCommand) {
  // Submenus are walked recursively so nested items land in the same map; entries that are neither
  // submenu nor item are skipped.
  for (const MenuEntry& e : items) {
    if (e.kind == MenuEntry::Kind::Submenu) Collect(e.items, byCommand);
    // One command can sit in several places, so its texts are kept as a list; a key, when present,
    // follows a tab.
    if (e.kind == MenuEntry::Kind::Item) byCommand[e.command].push_back(e.text + (e.key.empty() ? "" : "\t" + e.key));
  }
}

TEST(MenuLayout, TheMainMenuHasEveryItemWithItsKey) {
  std::map<int, std::vector<std::string>> items;
  // Only the main menu layout is collected, so every case below must be reachable from it.
  Collect(MenuLayout(PanelMenu::Main), items);
  struct Case {
    int command;
    const char* text;
  };
  // 32786 appears twice because both of its texts are expected among its entries; "&&" is matched
  // as written in the layout text.
  const Case cases[] = {
      {32777, "&Preferences...\tF2"},          {32786, "Database &Manager...\tF3"},
      {32786, "&Open Database Manager...\tF3"}, {32789, "&Full Screen\tF8"},
      {32788, "Minimi&zed\tTab"},               {32835, "&Search a Disc...\tCtrl+F"},
      {32833, "&Print...\tCtrl+P"},             {32836, "&Batch Query CDDB...\tCtrl+Q"},
      {32812, "&Import Discs..."},              {32813, "&Export Discs..."},
      {32811, "&Reindex && Pack Database"},     {32815, "&Query CDDB..."},
      {32816, "&Submit to CDDB..."},            {32809, "&Disc Properties...\tF4"},
      {32805, "&Custom Play List\tF12"},        {32806, "&Edit Custom Play List...\tF11"},
      {32790, "&Continuous"},                   {32791, "&Repeat Track"},
      {32792, "Repeat &All"},                   {32793, "&Shuffle"},
      {32785, "&Intro Scan\tF9"},               {32802, "C&hange Play Mode\tF5"},
      {32803, "Cha&nge Time Display\tF6"},      {32804, "C&hange Title Display\tF7"},
      {32800, "Artist && &Disc Title"},         {32801, "Disc Title && T&rack"},
      {32837, "Artist && &Track"},              {33143, "Free &Online Update (Internet)...\tCtrl+F8"},
      {57667, "&Contents and Index\tF1"},       {57668, "&Using Help"},
      {32834, "W&elcome && Tip of the day...\tAlt+F1"},
      {57664, "&About KV-CDPlayer 2.5...\tCtrl+F1"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string>& texts = items[c.command];
    // A case only needs its text to be one of the command's entries, so extra entries for a
    // command do not fail the test.
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end()) << c.command << " " << c.text;
  }
  // Each of the six ids 32794 to 32799 must appear exactly once in the main menu.
  for (int mode = 0; mode < 6; ++mode) EXPECT_EQ(items[32794 + mode].size(), 1u) << "time mode " << mode;
}

TEST(MenuLayout, EveryKeyIsOneAcceleratorOfOneCommand) {
  std::map<std::string, int> seen;
  for (const Accelerator& a : Accelerators()) {
    // emplace returns false for a key already in the map, so a key bound twice is reported by
    // name.
    EXPECT_TRUE(seen.emplace(a.key, a.command).second) << a.key << " twice";
  }
  const std::map<std::string, int> expected = {
      {"F1", 57667},     {"F2", 32777},     {"F3", 32786},      {"F4", 32809},     {"F5", 32802},
      {"F6", 32803},     {"F7", 32804},     {"F8", 32789},      {"F9", 32785},     {"F11", 32806},
      {"F12", 32805},    {"Tab", 32788},    {"Ctrl+F", 32835},  {"Ctrl+P", 32833}, {"Ctrl+Q", 32836},
      {"Ctrl+F8", 33143}, {"Alt+F1", 32834}, {"Ctrl+F1", 57664},
  };
  // Map equality also fails on an accelerator missing from or added to the 18 expected, and on a
  // key tied to another command.
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace kv::ui
