/*
 * Shows the player's message boxes modally through one helper that builds each box and maps the
 * clicked standard button back to the Prompter answers.
 */
#include "player/ui/qt_prompter.h"

#include <QMessageBox>

#include "platform/string_table.h"
#include "player/ui/qt_text.h"

namespace kv::ui {
namespace {

// Shows one box and returns the button chosen. The string number names the box for tests and
// accessibility; the text is already filled.
QMessageBox::StandardButton Show(QWidget* parent, int stringId, const std::string& text, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preferred) {
  // Every box carries the program's name from the string table as its title.
  QMessageBox box(icon, FromAnsi(platform::LoadString(platform::strings::kProfileName)), FromAnsi(text), buttons,
                  parent);
  // For string 12 the box is named "message12".
  box.setObjectName(QStringLiteral("message%1").arg(stringId));
  box.setDefaultButton(preferred);
  // With a parent, only that window is blocked; without one, the whole application is.
  box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // exec() returns the clicked standard button's value.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

bool QtPrompter::Ask(int stringId, const std::string& text) {
  // Anything but Yes answers false.
  return Show(parent_, stringId, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::Yes) == QMessageBox::Yes;
}

void QtPrompter::Inform(int stringId, const std::string& text) {
  Show(parent_, stringId, text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompter::Error(int stringId, const std::string& text) {
  Show(parent_, stringId, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

platform::Prompter::Choice QtPrompter::AskRetryIgnoreAbort(int stringId, const std::string& text) {
  // Retry is the default button, so Enter retries.
  switch (Show(parent_, stringId, text, QMessageBox::Warning,
               QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Retry)) {
    case QMessageBox::Retry:
      return Choice::Retry;
    case QMessageBox::Ignore:
      return Choice::Ignore;
    default:
      return Choice::Abort;  // also a box closed without a choice
  }
}

}  // namespace kv::ui
