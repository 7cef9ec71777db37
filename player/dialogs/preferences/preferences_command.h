#pragma once
// The player's "&Preferences..." command (F2): the sheet at its remembered page over the window.
// User-interface thread only; `context` must outlive the window's commands.

#include "player/dialogs/preferences/preferences_sheet.h"
#include "player/ui/player_window.h"

namespace kv::dialogs {

void BindPreferencesCommand(ui::PlayerWindow& window, PreferencesContext& context);

}  // namespace kv::dialogs
