/*
 * Hosts the panel widget, the front buttons and the menus in a frameless window, and sends clicks,
 * keys and menu choices through one command table. SwitchTo carries out each mode change: it sets
 * the panel's mode, fixes or frees the size, sets or clears the mask, places the window and
 * rebuilds the buttons. PlaceWindow and moveEvent keep the saved corners in placement_, except
 * while placing_ is set. A 100 ms timer calls the engine tick and then the view, and a second
 * timer repeats a held key's button.
 */
#include "player/ui/player_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "platform/string_table.h"
#include "player/skin/skin_layout.h"
#include "player/ui/command_ids.h"
#include "player/ui/front_button.h"
#include "player/ui/help_window.h"
#include "player/ui/keyboard_map.h"
#include "player/ui/menu_layout.h"
#include "player/ui/panel_look.h"
#include "player/ui/qt_skin.h"
#include "player/ui/qt_text.h"

namespace kv::ui {
namespace {

QRect ToQRect(const skin::Rect& r) { return {r.x, r.y, r.w, r.h}; }

// In full screen the cursor goes when the pointer is this far outside the panel.
constexpr int kCursorMargin = 32;

}  // namespace

// view_ is bound to *panel_, which needs panel_ to be declared, and so initialized, before view_.
PlayerWindow::PlayerWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), panel_(new PanelWidget(this)), view_(*panel_) {
  setFocusPolicy(Qt::StrongFocus);
  // A player on the desktop names its buttons whether or not it has the focus.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  // Moves without a button reach the window (full screen hides the cursor away from the panel).
  setMouseTracking(true);
  panel_->setMouseTracking(true);
  // The menus hold the command table by reference, so they are made after it, and the destructor
  // releases them first.
  menus_ = std::make_unique<PlayerMenus>(commands_, this);
  timer_.setInterval(100);
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &PlayerWindow::Tick);
  // Repeats a held key's button every 100 ms; only PressKeyButton starts it.
  keyRepeat_.setInterval(100);
  connect(&keyRepeat_, &QTimer::timeout, this, &PlayerWindow::KeyTick);
  BindWindowCommands();
  AddAccelerators();
  cursors_ = MakeCursors(preferences_.internalCursors);
  ApplyCursors();
  // The first SwitchTo sizes, masks and places the window and makes the buttons, so the bindings,
  // the accelerators and the cursors above must already exist.
  SwitchTo(Mode::Normal);
}

PlayerWindow::~PlayerWindow() {
  // Buttons and menus call into the table: they go first.
  for (auto& [id, button] : buttons_) delete button.data();
  menus_.reset();
}

// ---- commands ----------------------------------------------------------------------------------

void PlayerWindow::BindWindowCommands() {
  commands_.Bind(cmd::kMainMenuButton, [this] { PopUpUnder(cmd::kMainMenuButton, PanelMenu::Main); });
  commands_.Bind(cmd::kTimeMenuButton, [this] { PopUpUnder(cmd::kTimeMenuButton, PanelMenu::DispTime); });
  commands_.Bind(cmd::kTrackListButton, [this] { PopUpUnder(cmd::kTrackListButton, PanelMenu::Tracks); });
  commands_.Bind(cmd::kClose, [this] { close(); });
  commands_.Alias(cmd::kCloseButton, cmd::kClose);
  commands_.Bind(cmd::kMinimized, [this] { ToggleCompact(); });
  commands_.CheckWhen(cmd::kMinimized, [this] { return mode_ == Mode::Compact; });
  commands_.Bind(cmd::kFullScreen, [this] { ToggleFullScreen(); });
  commands_.CheckWhen(cmd::kFullScreen, [this] { return mode_ == Mode::FullScreen; });
  // Minimize and Restore switch the panels, and leave full screen for the normal one.
  const auto minimizeOrRestore = [this] {
    if (mode_ == Mode::FullScreen) ToggleFullScreen();
    else ToggleCompact();
  };
  commands_.Bind(cmd::kMinimizeButton, minimizeOrRestore);
  commands_.Bind(cmd::kRestoreButton, minimizeOrRestore);
  commands_.Bind(cmd::kHelpContents, [this] { ShowHelp(QStringLiteral("index.html")); });
  commands_.Bind(cmd::kUsingHelp, [this] { ShowHelp(QStringLiteral("using-help.html")); });
  // Each web-link command opens its address through the desktop's URL handler; the address is
  // captured by value.
  for (const WebLink& link : WebLinks()) {
    const QUrl address(QString::fromLatin1(link.address));
    commands_.Bind(link.command, [address] { QDesktopServices::openUrl(address); });
  }
}

void PlayerWindow::AddAccelerators() {
  for (const Accelerator& accelerator : Accelerators()) {
    auto* action = new QAction(this);
    // WindowShortcut makes the key work whenever this window is active.
    action->setShortcut(QKeySequence(QString::fromLatin1(accelerator.key.c_str())));
    action->setShortcutContext(Qt::WindowShortcut);
    // A held key runs its command once: a held Tab or F8 would flip the mode on every repeat.
    action->setAutoRepeat(false);
    const int command = accelerator.command;
    connect(action, &QAction::triggered, this, [this, command] { commands_.Run(command); });
    addAction(action);
  }
}

void PlayerWindow::PopUpUnder(int buttonId, PanelMenu which) {
  FrontButton* button = Button(buttonId);
  // The menu opens at the button's bottom-left corner in screen coordinates, or at the pointer
  // when no button has that id.
  const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
  PopUp(which, at, button);
}

QMenu* PlayerWindow::PopUp(PanelMenu which, QPoint globalPos, FrontButton* pressed) {
  QMenu* menu = menus_->Menu(which);
  // When the menu hides, a single-shot connection releases the pressed button's down state. The
  // QPointer guards against a button that was deleted while the menu was open.
  if (pressed) {
    QPointer<FrontButton> button(pressed);
    connect(menu, &QMenu::aboutToHide, button, [button] {
      if (button) button->SetDown(false);
    }, Qt::SingleShotConnection);
  }
  menu->popup(globalPos);
  return menu;
}

void PlayerWindow::ShowHelp(const QString& page) { HelpWindow::Show(page, this); }

// ---- skin and preferences ----------------------------------------------------------------------

void PlayerWindow::SetSkin(const QtSkin& skin) {
  preferences_.hue = skin.hue;
  // The sheet is kept as 32-bit RGB and shared with the panel and the current buttons; buttons
  // made later take it from sheet_.
  sheet_ = skin.sheet.convertToFormat(QImage::Format_RGB32);
  panel_->SetSkin(sheet_, skin.banner);
  for (auto& [id, button] : buttons_)
    if (button) button->SetSheet(sheet_);
}

void PlayerWindow::ApplyPreferences(const WindowPreferences& preferences) {
  // Each part is compared with the old preferences and redone only when its value changed, except
  // the backdrop and the scroll, which are always set again.
  const WindowPreferences before = preferences_;
  preferences_ = preferences;
  // In the order the preferences apply them: tooltips, colour, backdrop, scrolling, window flags.
  if (preferences.tooltips != before.tooltips) MakeButtons();
  if (preferences.hue != before.hue) {
    // The pictures are tinted again from the committed ones; on failure the old hue stays.
    if (const std::optional<QtSkin> skin = PrepareQtSkin(preferences.hue)) SetSkin(*skin);
    else preferences_.hue = before.hue;
  }
  panel_->SetBackdrop(FromColorRef(preferences.backColor), preferences.backShadow);
  view_.SetScroll(preferences.scroll);
  if (preferences.scroll != before.scroll) panel_->update();  // the texts start again from their first letter
  if (preferences.alwaysOnTop != before.alwaysOnTop || preferences.taskBarEntry != before.taskBarEntry)
    SetFlags(preferences.alwaysOnTop, preferences.taskBarEntry);
  if (preferences.internalCursors != before.internalCursors) {
    cursors_ = MakeCursors(preferences.internalCursors);
    ApplyCursors();
  }
}

// Without a task-bar entry the window is a Qt::Tool. The position and the visibility are read
// before the flags change; full screen is restored with showFullScreen rather than a move.
void PlayerWindow::SetFlags(bool alwaysOnTop, bool taskBarEntry) {
  const bool shown = isVisible();
  const QPoint at = pos();
  Qt::WindowFlags flags = Qt::FramelessWindowHint | (taskBarEntry ? Qt::Window : Qt::Tool);
  if (alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
  // Changing the flags hides the window; it comes back where it was, as it was.
  setWindowFlags(flags);
  if (mode_ != Mode::FullScreen) move(at);
  if (shown) {
    if (mode_ == Mode::FullScreen) showFullScreen();
    else show();
  }
}

void PlayerWindow::ApplyTooltips() {
  for (auto& [id, button] : buttons_) {
    if (!button) continue;
    // Button tooltips follow the button ids: the id minus kFirstButton indexes from
    // kFirstButtonTooltip. An empty string, or one that starts with a space, means no tooltip.
    const std::string text = platform::LoadString(platform::strings::kFirstButtonTooltip + (id - cmd::kFirstButton));
    const bool show = preferences_.tooltips && !text.empty() && text[0] != ' ';
    button->setToolTip(show ? FromAnsi(text) : QString());
  }
}

void PlayerWindow::ApplyCursors() {
  // While busy, the panel and every button show the wait cursor; otherwise the panel shows the
  // arrow and the buttons the hand.
  panel_->setCursor(busy_ ? cursors_.wait : cursors_.arrow);
  for (auto& [id, button] : buttons_)
    if (button) button->setCursor(busy_ ? cursors_.wait : cursors_.hand);
}

void PlayerWindow::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  ApplyCursors();
}

// ---- modes and placement -----------------------------------------------------------------------

void PlayerWindow::SetPlacement(const WindowPlacement& placement) {
  placement_ = placement;
  // The saved size becomes the mode, and SwitchTo places the window from the newly saved corners.
  SwitchTo(placement.size == PanelSize::Compact ? Mode::Compact : Mode::Normal);
}

// ShownAgain is emitted only when the window goes from hidden to shown.
void PlayerWindow::ShowHidden() {
  if (isVisible()) return;
  show();
  emit ShownAgain();
}

void PlayerWindow::ToggleCompact() {
  ShowHidden();
  // Normal and full screen both go to compact, and compact goes back to normal; the choice is
  // recorded in placement_.size.
  if (mode_ == Mode::Normal || mode_ == Mode::FullScreen) {
    placement_.size = PanelSize::Compact;
    SwitchTo(Mode::Compact);
  } else {
    placement_.size = PanelSize::Normal;
    SwitchTo(Mode::Normal);
  }
}

void PlayerWindow::ToggleFullScreen() {
  ShowHidden();
  if (mode_ == Mode::FullScreen) {
    SwitchTo(placement_.size == PanelSize::Compact ? Mode::Compact : Mode::Normal);
  } else {
    // Full screen shows the normal panel: the compact one is left for it.
    placement_.size = PanelSize::Normal;
    SwitchTo(Mode::FullScreen);
  }
}

void PlayerWindow::SwitchTo(Mode mode) {
  const bool wasFull = mode_ == Mode::FullScreen;
  mode_ = mode;
  // placing_ keeps moveEvent from saving the positions that the mode change itself causes.
  placing_ = true;
  panel_->SetMode(mode == Mode::Compact      ? PanelWidget::Mode::Compact
                  : mode == Mode::FullScreen ? PanelWidget::Mode::FullScreen
                                             : PanelWidget::Mode::Normal);
  view_.SetCompact(mode == Mode::Compact);
  // Full screen drops the mask and the fixed size so the window can take the whole screen; with no
  // screen, 1024 × 768 is assumed.
  if (mode == Mode::FullScreen) {
    clearMask();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect screenArea = screen() ? screen()->geometry() : QRect(QPoint(0, 0), QSize(1024, 768));
    setGeometry(screenArea);
    // A hidden window only gets the full-screen state, which Qt applies when the window is next
    // shown.
    if (isVisible()) showFullScreen();
    else setWindowState(windowState() | Qt::WindowFullScreen);
  } else {
    // Leaving full screen restores the normal window state first, so the fixed size and the mask
    // below apply to a normal window.
    if (wasFull) {
      if (isVisible()) showNormal();
      else setWindowState(windowState() & ~Qt::WindowFullScreen);
    }
    const QSize size = panel_->sizeHint();
    setFixedSize(size);
    setMask(PanelShape(size));
    PlaceWindow();
  }
  // The panel always covers the whole window, and the buttons are rebuilt because their places
  // differ between the panels.
  panel_->setGeometry(rect());
  MakeButtons();
  placing_ = false;
  emit ModeChanged();
}

skin::Size PlayerWindow::ScreenSize() const {
  // The overriding screen size wins when it is set; otherwise the window's screen, then the
  // primary screen, then 1024 × 768.
  if (screenSize_) return *screenSize_;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QSize size = s ? s->size() : QSize(1024, 768);
  return {size.width(), size.height()};
}

bool PlayerWindow::PositionsWork() const {
  // Native Wayland neither tells nor takes window positions.
  return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void PlayerWindow::PlaceWindow() {
  // Where positions do not work, the window stays where the system put it, and the saved corner is
  // not touched.
  if (!PositionsWork()) return;
  const PanelSize size = mode_ == Mode::Compact ? PanelSize::Compact : PanelSize::Normal;
  skin::Point& saved = size == PanelSize::Compact ? placement_.compact : placement_.normal;
  const skin::Point at = kv::ui::PlaceWindow(size, saved, ScreenSize());
  // The clamped corner is written back, so the next placement starts from it.
  saved = at;
  move(at.x, at.y);
}

void PlayerWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Only moves in normal or compact mode are saved, each into its own panel's corner; moves during
  // SwitchTo, in full screen or while minimized are ignored.
  if (placing_ || mode_ == Mode::FullScreen || isMinimized() || !PositionsWork()) return;
  skin::Point& saved = mode_ == Mode::Compact ? placement_.compact : placement_.normal;
  saved = {pos().x(), pos().y()};
}

void PlayerWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the panel filling the window and the buttons at the panel's offset, which changes in
  // full screen, where the panel is centred.
  panel_->setGeometry(rect());
  PlaceButtons();
}

// ---- buttons -----------------------------------------------------------------------------------

void PlayerWindow::MakeButtons() {
  // A button may be running the command that got us here: the old ones go once it has returned.
  for (auto& [id, button] : buttons_) {
    if (!button) continue;
    // A held Next or volume button gets its release now: the mouse's would never reach it.
    button->LetGo();
    button->hide();
    button->deleteLater();
  }
  buttons_.clear();
  const bool compact = mode_ == Mode::Compact;
  for (const skin::ButtonPlace& place : skin::kButtons) {
    const skin::Rect& r = compact ? place.compact : place.normal;
    // A button whose rectangle is empty for this panel does not exist on it.
    if (r.empty()) continue;
    // The button's picture is cut from the sheet at its place within that panel's picture; the
    // button itself sits at its panel-relative place plus the panel offset.
    const QRect source = ToQRect(r).translated(compact ? QPoint(skin::kCompactPanel.x, skin::kCompactPanel.y)
                                                       : QPoint(skin::kPanel.x, skin::kPanel.y));
    auto* button = new FrontButton(commands_, place.id, sheet_, source, panel_);
    buttons_[place.id] = button;
  }
  PlaceButtons();
  ApplyTooltips();
  ApplyCursors();
  // The buttons are shown only once their places, tooltips and cursors are set.
  for (auto& [id, button] : buttons_) button->show();
}

void PlayerWindow::PlaceButtons() {
  const bool compact = mode_ == Mode::Compact;
  const QPoint offset = panel_->PanelOffset();
  for (const skin::ButtonPlace& place : skin::kButtons) {
    const auto it = buttons_.find(place.id);
    if (it == buttons_.end() || !it->second) continue;
    const skin::Rect& r = compact ? place.compact : place.normal;
    // The offset turns panel coordinates into widget coordinates.
    it->second->move(QPoint(r.x, r.y) + offset);
  }
}

FrontButton* PlayerWindow::Button(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second.data();
}

// ---- timer -------------------------------------------------------------------------------------

void PlayerWindow::Start(std::function<void()> engineTick) {
  engineTick_ = std::move(engineTick);
  // The timer runs only from Start on, so neither the engine nor the display ticks before the
  // engine tick is given.
  timer_.start();
}

void PlayerWindow::Tick() {
  // A tick that arrives while the previous one still runs (a modal box inside it) is passed on.
  if (ticking_) return;
  ticking_ = true;
  // The engine ticks first, so the view's tick sees the state the engine left.
  if (engineTick_) engineTick_();
  view_.Tick();
  ticking_ = false;
}

// ---- mouse -------------------------------------------------------------------------------------

void PlayerWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    // The menu is chosen by where the click falls on the panel, so the full-screen offset is taken
    // off first.
    const QPoint panelPoint = at - panel_->PanelOffset();
    PopUp(MenuAt({panelPoint.x(), panelPoint.y()}, mode_ == Mode::Compact), event->globalPosition().toPoint());
    event->accept();
    return;
  }
  // A left press starts a system move of the window. Full screen and windows without a native
  // handle skip this.
  if (event->button() == Qt::LeftButton && mode_ != Mode::FullScreen && windowHandle()) {
    // The panel is the window's caption.
    windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void PlayerWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && mode_ == Mode::FullScreen) {
    // A double-click in full screen runs the command that leaves it, chosen by the size recorded
    // in placement_.
    commands_.Run(placement_.size == PanelSize::Compact ? cmd::kMinimized : cmd::kFullScreen);
    event->accept();
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void PlayerWindow::mouseMoveEvent(QMouseEvent* event) {
  if (mode_ == Mode::FullScreen) {
    // Example: with the panel at (100, 50), the cursor stays visible from (68, 18) to 32 pixels
    // past the panel's right and bottom edges.
    const QRect near = QRect(panel_->PanelOffset(), ToQRect(skin::kPanel).size())
                           .adjusted(-kCursorMargin, -kCursorMargin, kCursorMargin, kCursorMargin);
    panel_->setCursor(near.contains(event->position().toPoint()) ? (busy_ ? cursors_.wait : cursors_.arrow)
                                                                 : QCursor(Qt::BlankCursor));
  }
  QWidget::mouseMoveEvent(event);
}

// ---- keys --------------------------------------------------------------------------------------

bool PlayerWindow::event(QEvent* event) {
  // Tab is the Minimized command, never focus navigation.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Handled in event() because QWidget::event would otherwise use Tab for focus moves before
    // keyPressEvent sees it; a held Tab toggles only once.
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
      if (!key->isAutoRepeat()) commands_.Run(cmd::kMinimized);
      return true;
    }
  }
  return QWidget::event(event);
}

// Tab and Backtab never move the focus between children.
bool PlayerWindow::focusNextPrevChild(bool) { return false; }

void PlayerWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit Closed();
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  // Of the modifiers, only the keypad one takes part in the lookup, so a keypad key can act
  // differently from the main key with the same code.
  const std::optional<KeyAction> action = KeyActionFor(event->key(), event->modifiers() & Qt::KeypadModifier);
  // Keys with Control or Alt, and keys with no action, get the default handling.
  if (!action || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat()) return;  // a held key repeats by our own ticks
  switch (action->kind) {
    case KeyAction::Kind::Button:
      PressKeyButton(action->button);
      break;
    case KeyAction::Kind::PlayOrPause:
      commands_.Run(cmd::kPlayPause);
      break;
    case KeyAction::Kind::Escape:
      // Escape leaves full screen first; in the other modes it closes the window.
      if (mode_ == Mode::FullScreen) ToggleFullScreen();
      else commands_.Run(cmd::kClose);
      break;
  }
}

void PlayerWindow::keyReleaseEvent(QKeyEvent* event) {
  const std::optional<KeyAction> action = KeyActionFor(event->key(), event->modifiers() & Qt::KeypadModifier);
  // Auto-repeat releases are ignored, so a held key is released once, on the real key-up.
  if (!action || event->isAutoRepeat()) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  event->accept();
  // A release ends the held button only when it is the same button; releasing any other key does
  // nothing.
  if (keyHeld_ && action->kind == KeyAction::Kind::Button && action->button == keyHeld_->Id()) ReleaseKeyButton();
}

void PlayerWindow::PressKeyButton(int id) {
  // Only one key button is held at a time: a new press releases the old one first.
  if (keyHeld_) ReleaseKeyButton();
  keyHeld_.emplace(commands_, id);
  if (FrontButton* button = Button(id)) button->SetDown(true);
  // The repeat timer starts only for buttons of Repeat kind, before Press runs.
  if (keyHeld_->Kind() == ButtonKind::Repeat) keyRepeat_.start();
  keyHeld_->Press();
}

void PlayerWindow::ReleaseKeyButton() {
  keyRepeat_.stop();
  if (!keyHeld_) return;
  // The held action is copied and keyHeld_ is cleared before Release runs, so keyHeld_ is already
  // empty while the command runs.
  ButtonAction held = *keyHeld_;
  keyHeld_.reset();
  if (FrontButton* button = Button(held.Id())) button->SetDown(false);
  held.Release(true);
}

void PlayerWindow::KeyTick() {
  // Each keyRepeat_ tick goes to the held button's action, if any.
  if (keyHeld_) keyHeld_->Tick();
}

}  // namespace kv::ui
