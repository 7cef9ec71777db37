#pragma once
// The player's "&Preferences..." command (F2): the sheet at its remembered page over the window; and the
// sheet at "CDDB Sending" for the submission.
// User-interface thread only; `context` must outlive the window's commands.

#include <functional>

#include "player/dialogs/preferences/preferences_sheet.h"
#include "player/ui/player_window.h"

namespace kv::dialogs {

void BindPreferencesCommand(ui::PlayerWindow& window, PreferencesContext& context);

// How a submission with missing parameters lets the user enter them: the sheet at its "CDDB
// Sending" page over the window given.
std::function<void(QWidget*)> CddbSendingPreferencesOpener(PreferencesContext& context);

}  // namespace kv::dialogs
