/*
 * Connects the preferences sheet to the player: the window's command opens the sheet at the
 * remembered page, and the returned opener opens it at CDDB Sending.
 */
#include "player/dialogs/preferences/preferences_command.h"

#include "player/ui/command_ids.h"

namespace kv::dialogs {

void BindPreferencesCommand(ui::PlayerWindow& window, PreferencesContext& context) {
  window.Commands().Bind(ui::cmd::kPreferences, [&window, &context] { RunPreferences(context, std::nullopt, &window); });
}

std::function<void(QWidget*)> CddbSendingPreferencesOpener(PreferencesContext& context) {
  return [&context](QWidget* parent) { RunPreferences(context, PreferencesPage::CddbSending, parent); };
}

}  // namespace kv::dialogs
