/*
 * Shows the installer's prompts as modal dialogs over window_. These are message boxes titled from
 * the string table, and WarningDialog for the free-space warning and the file-copy error, whose
 * text is split into lines.
 */
#include "install/ui/installer_prompter.h"

#include <QMessageBox>

#include "install/installer_strings.h"
#include "install/ui/installer_text.h"
#include "install/ui/warning_dialog.h"

namespace kv::install::ui {
namespace {

QString Title() { return ToQt(LoadInstallerString(strings::kWindowTitle)); }

QStringList Lines(const std::string& text) { return ToQt(text).split(QLatin1Char('\n')); }

}  // namespace

bool InstallerPrompter::Ask(int stringId, const std::string& text) {
  // Only the free-space warning gets the picture dialog; it counts as yes only when the user chose
  // to ignore it and go on.
  if (stringId == strings::kFreeSpaceWarning) {
    WarningDialog dialog(window_, WarningDialog::Kind::FreeSpace, Lines(text), pictures_, fonts_);
    return dialog.exec() == WarningDialog::kIgnoreForward;
  }
  // No is the default button, so pressing Enter declines.
  return QMessageBox::question(window_, Title(), ToQt(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

void InstallerPrompter::Inform(int, const std::string& text) {
  QMessageBox::information(window_, Title(), ToQt(text));
}

void InstallerPrompter::Error(int, const std::string& text) { QMessageBox::critical(window_, Title(), ToQt(text)); }

platform::Prompter::Choice InstallerPrompter::AskRetryIgnoreAbort(int, const std::string& text) {
  WarningDialog dialog(window_, WarningDialog::Kind::FileCopy, Lines(text), pictures_, fonts_);
  switch (dialog.exec()) {
    case WarningDialog::kRetry: return Choice::Retry;
    case WarningDialog::kIgnore: return Choice::Ignore;
    default: return Choice::Abort;  // Abort, or the dialog closed without an answer
  }
}

}  // namespace kv::install::ui
