#pragma once
// The player's main window: a frameless window in the panel's rounded shape (no shape in full
// screen) holding the front panel, its 29 buttons and its display; the 100 ms timer that ticks the
// engine and the display (a button held by a key counts its own 100 ms ticks); the menus, the accelerators and the keys; the three modes
// (normal, compact, full screen) with the placement rule and a saved position per mode; the panel
// acting as the caption (dragging it moves the window); the preferences it owns, applied live.
//
// Every button, menu item, accelerator and key runs a command of Commands(): the window binds its
// own (menus under their buttons, the modes, closing, help, web links); BindPlayerCommands binds the
// engine's; kvcdplay's main binds the dialogs' as they exist (see CommandTable).
//
// User-interface thread only.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "player/ui/button_action.h"
#include "player/ui/command_table.h"
#include "player/ui/cursors.h"
#include "player/ui/panel_areas.h"
#include "player/ui/panel_widget.h"
#include "player/ui/placement.h"
#include "player/ui/player_menus.h"
#include "player/ui/qt_player_view.h"
#include "player/ui/qt_skin.h"

class QMenu;

namespace kv::ui {

class FrontButton;

// The preferences the window applies itself, as the settings hold them.
struct WindowPreferences {
  bool tooltips = true;         // "AddTootips"
  bool alwaysOnTop = false;     // "AlwaysOnTop"
  bool taskBarEntry = true;     // "IconInTaskBar"
  bool scroll = true;           // "ScrollDisplay"
  int hue = 150;                // "DisplayColorHue"
  int backColor = 0x404000;     // "BackColor" (0x00BBGGRR)
  bool backShadow = true;       // "BackShadow"
  bool internalCursors = true;  // "UseInternalCursors"
  bool operator==(const WindowPreferences&) const = default;
};

// Which panel is chosen and where each one was last ("PlayerSize", "Player0PosX/Y", "Player1PosX/Y").
struct WindowPlacement {
  PanelSize size = PanelSize::Normal;
  skin::Point normal{kNeverSaved, kNeverSaved};
  skin::Point compact{kNeverSaved, kNeverSaved};
  bool operator==(const WindowPlacement&) const = default;
};

class PlayerWindow final : public QWidget {
  Q_OBJECT

 public:
  enum class Mode { Normal, Compact, FullScreen };

  explicit PlayerWindow(QWidget* parent = nullptr);
  ~PlayerWindow() override;

  PanelWidget& Panel() { return *panel_; }
  QtPlayerView& View() { return view_; }
  CommandTable& Commands() { return commands_; }
  PlayerMenus& Menus() { return *menus_; }

  // The prepared pictures (and again whenever the hue changes); their hue becomes the window's.
  void SetSkin(const QtSkin& skin);
  // Applies what changed: tooltips (buttons made again), always on top, the task-bar entry, the
  // hue (pictures prepared again), scrolling, the full-screen backdrop and the cursors.
  void ApplyPreferences(const WindowPreferences& preferences);
  const WindowPreferences& Preferences() const { return preferences_; }

  // The chosen panel and the saved positions; SetPlacement places the window by them.
  void SetPlacement(const WindowPlacement& placement);
  const WindowPlacement& Placement() const { return placement_; }
  // The screen size the placement rule uses (default: the window's screen).
  void SetScreenSize(std::optional<skin::Size> size) { screenSize_ = size; }

  Mode CurrentMode() const { return mode_; }
  // The Minimized command: normal <-> compact (from full screen: compact).
  void ToggleCompact();
  // The Full Screen command.
  void ToggleFullScreen();

  // Starts the 100 ms timer: `engineTick` first, then the display's own tick.
  void Start(std::function<void()> engineTick);
  // One timer tick (tests drive it directly).
  void Tick();

  // The button `id` of the current panel; nullptr when it has none.
  FrontButton* Button(int id) const;
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  // Opens `which` at `globalPos` (not waiting for it); the menu shown.
  QMenu* PopUp(PanelMenu which, QPoint globalPos, FrontButton* pressed = nullptr);
  // The key-held button's one tick (tests inject it; the key timer calls it every 100 ms).
  void KeyTick();
  // The cursor the window shows over the panel now (tests).
  const Cursors& CursorSet() const { return cursors_; }

  // What the engine tells about a wait: the wait cursor while true.
  void SetBusy(bool busy);

 signals:
  // The window moved into another mode (tests, the tray later).
  void ModeChanged();
  // A hidden window was shown again by Minimized or Full Screen ("MainWindowVisible" becomes 1).
  void ShownAgain();
  // The player window was closed: the program ends (whatever other windows are open, and also when
  // it has no task-bar entry, which Qt does not count as a main window).
  void Closed();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void BindWindowCommands();
  void AddAccelerators();
  void SwitchTo(Mode mode);
  void MakeButtons();
  void PlaceButtons();
  void PlaceWindow();
  skin::Size ScreenSize() const;
  bool PositionsWork() const;
  void SetFlags(bool alwaysOnTop, bool taskBarEntry);
  void ApplyTooltips();
  void ApplyCursors();
  void PopUpUnder(int buttonId, PanelMenu which);
  void PressKeyButton(int id);
  void ReleaseKeyButton();
  void ShowHidden();
  void ShowHelp(const QString& page);

  PanelWidget* panel_;
  QtPlayerView view_;
  CommandTable commands_;
  std::unique_ptr<PlayerMenus> menus_;
  QTimer timer_;
  std::function<void()> engineTick_;
  bool ticking_ = false;

  QImage sheet_;
  Mode mode_ = Mode::Normal;
  WindowPreferences preferences_;
  WindowPlacement placement_;
  std::optional<skin::Size> screenSize_;
  bool placing_ = false;  // our own moves are not the user's
  std::map<int, QPointer<FrontButton>> buttons_;
  Cursors cursors_;
  bool busy_ = false;

  // A button pressed by a key (the arrows repeat while it is held).
  std::optional<ButtonAction> keyHeld_;
  QTimer keyRepeat_;
};

}  // namespace kv::ui
