// The controls of each state: drawn buttons or push buttons, the target-folder box, and the
// accelerators.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "install/ui/installer_text.h"
#include "install/ui/installer_window.h"
#include "install/ui/my_button.h"
#include "install/ui/page_texts.h"

namespace kv::install::ui {

// Saves the box's text into target_ before the box goes, so that the next AddTargetBox shows what
// the user typed, not the proposal. hide() removes each control from view at once. deleteLater()
// waits for the event loop, so a control whose own click handler led here is not destroyed while
// that handler runs. The QPointer test skips controls that are already deleted.
void InstallerWindow::ClearControls() {
  if (box_) target_ = PathFromQt(box_->text());
  box_ = nullptr;
  for (const QPointer<QWidget>& control : controls_)
    if (control) {
      control->hide();
      control->deleteLater();
    }
  controls_.clear();
}

// Always starts from an empty set of controls. The plain layout's rectangles depend on the client
// size, hence w and h. In each layout the target box is added last, and it takes the keyboard
// focus.
void InstallerWindow::RebuildControls() {
  ClearControls();
  const int w = width(), h = height();
  const bool skinned = layout_ == Layout::Skinned;
  switch (state()) {
    case InstallState::Choosing:
      if (skinned) {
        AddDrawnButton(kBrowseButton, texts::kBrowse);
        AddDrawnButton(kInfoButton, texts::kInfo);
        AddDrawnButton(kInstallButton, texts::kInstall);
        AddDrawnButton(kQuitButton, texts::kQuit);
        AddTargetBox(kSkinnedBox);
      } else {
        AddPushButton(kPlainBrowse, texts::kBrowse, Command::Browse, false);
        AddPushButton(PlainInstallRect(w, h), texts::kInstall, Command::Install, true);
        AddPushButton(PlainQuitRect(w, h), texts::kQuit, Command::Quit, false);
        AddPushButton(PlainInfoRect(w, h), texts::kInfo, Command::Infos, false);
        AddTargetBox(kPlainBox);
      }
      break;
    case InstallState::CopyingPayload:
    case InstallState::Extracting:
      // During copying, the plain layout reuses the INSTALL button's place and Command::Install
      // with the ABORT label. ButtonFor mirrors this mapping when it looks for the abort and
      // finish buttons.
      if (skinned)
        AddDrawnButton(kAbortButton, texts::kAbort);
      else
        AddPushButton(PlainInstallRect(w, h), texts::kAbort, Command::Install, true);
      break;
    case InstallState::Finished:
      if (skinned)
        AddDrawnButton(kFinishButton, texts::kFinish);
      else
        AddPushButton(PlainInstallRect(w, h), texts::kFinish, Command::Install, true);
      break;
  }
}

void InstallerWindow::AddDrawnButton(const DrawnButton& place, const char* label) {
  const QFont& font = place.font == ButtonFont::ButtonSmall ? fonts_.buttonSmall : fonts_.button;
  // The drawn button posts its request instead of handling it at once. The handling then runs
  // after the button's release handler has returned, even if it rebuilds the controls. The busy
  // callback lets the button pick its cursor.
  auto* button = new MyButton(
      this, place, pictures_.gadgets, ToQt(label), font, [this](int request) { PostRequest(request); },
      [this] { return Busy(); });
  // The name "request" plus the id is what ButtonFor looks for; an id of 7 gives "request7".
  button->setObjectName(QStringLiteral("request%1").arg(place.id));
  button->show();
  controls_.emplace_back(button);
}

void InstallerWindow::AddPushButton(const QRect& rect, const char* label, Command command, bool isDefault) {
  auto* button = new QPushButton(ToQt(label), this);
  button->setGeometry(rect);
  button->setFont(fonts_.small);
  button->setDefault(isDefault);
  // Without focus the push buttons leave the keyboard focus in the target box that AddTargetBox
  // focused.
  button->setFocusPolicy(Qt::NoFocus);
  // The request named here only labels the button for ButtonFor. A click runs the command itself,
  // and RunCommand chooses the request.
  const int request = command == Command::Browse  ? kRequestBrowse
                      : command == Command::Infos ? kRequestInformation
                      : command == Command::Quit  ? kRequestQuit
                                                  : kRequestInstall;
  button->setObjectName(QStringLiteral("command%1").arg(request));
  connect(button, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
  button->show();
  controls_.emplace_back(button);
}

void InstallerWindow::AddTargetBox(const QRect& rect) {
  box_ = new QLineEdit(this);
  box_->setObjectName(QStringLiteral("targetFolder"));
  box_->setGeometry(rect);
  box_->setFrame(false);
  box_->setTextMargins(2, 0, 2, 0);
  box_->setFont(fonts_.small);
  QPalette palette = box_->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  box_->setPalette(palette);
  // The box shows target_, which ClearControls saved. selectAll after setFocus means the first
  // keystroke replaces the proposed folder.
  box_->setText(ToQt(target_));
  box_->show();
  box_->setFocus();
  box_->selectAll();
  controls_.emplace_back(box_);
}

// The drawn name always matches. Push names count only in the plain layout, where ABORT and FINISH
// are looked up under INSTALL's name. Returns nullptr when the state shows no such button.
QWidget* InstallerWindow::ButtonFor(int request) const {
  const QString drawn = QStringLiteral("request%1").arg(request);
  // ABORT and FINISH are the INSTALL push button's place in the plain layout.
  const QString push = QStringLiteral("command%1").arg(
      request == kRequestAbortQuestion || request == kRequestFinish ? kRequestInstall : request);
  for (const QPointer<QWidget>& control : controls_)
    if (control && (control->objectName() == drawn || (layout_ == Layout::Plain && control->objectName() == push)))
      return control;
  return nullptr;
}

void InstallerWindow::AddShortcuts() {
  struct Key {
    Command command;
    QList<QKeySequence> keys;
  };
  const Key keys[] = {
      {Command::Install, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
      {Command::Infos, {QKeySequence(Qt::ALT | Qt::Key_I), QKeySequence(Qt::Key_F1)}},
      {Command::Browse, {QKeySequence(Qt::ALT | Qt::Key_B), QKeySequence(Qt::Key_F2)}},
      {Command::Quit, {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F3), QKeySequence(Qt::ALT | Qt::Key_X)}},
  };
  for (const Key& k : keys) {
    auto* action = new QAction(this);
    action->setShortcuts(k.keys);
    // WindowShortcut fires while any child has focus, the target box included. Return and Enter
    // cover the main keyboard and the keypad.
    action->setShortcutContext(Qt::WindowShortcut);
    const Command command = k.command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    addAction(action);
  }
}

}  // namespace kv::install::ui
