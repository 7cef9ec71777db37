#pragma once
// The settings the player window owns, read from and written to the settings record: the
// preferences it applies itself and the chosen panel with its saved positions.
// User-interface thread only (the record is the session's).

#include "player/settings/settings.h"
#include "player/ui/player_window.h"

namespace kv::ui {

WindowPreferences PreferencesFrom(const settings::Settings& s);
WindowPlacement PlacementFrom(const settings::Settings& s);
// "PlayerSize" and the positions of both panels into `s`.
void StorePlacement(const WindowPlacement& placement, settings::Settings& s);

}  // namespace kv::ui
