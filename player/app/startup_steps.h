#pragma once
// The steps of the player's start that come after its main window, without windows: the offer to
// import the database of version 2.1, which start-up notices show, and the tips of the day.
//
// Thread rules: the user-interface thread (the prompter and the settings session are called).

#include <functional>
#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "player/app/import_file.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"

namespace kv::app {

// The offer to import the database of the older version installed beside the database folder,
// once per installation: runs when "AutoImportV21" is 0 (strings 103 and 105), imports through
// `importer` (its progress and options), and writes "AutoImportV21" in "misc" at once, 1 unless an
// accepted import failed. True when the question was asked. When `quitting` says the program was
// told to end meanwhile, the answer was not the user's (the exit closes open questions): nothing is
// written and the offer comes again at the next start.
bool OfferOlderVersionImport(SettingsSession& settings, PlayerDatabase& database, platform::Prompter& prompter,
                             ImportFrontEnd& importer, const std::function<bool()>& quitting = {});

// The notices shown once the main window is up, in this order. None with a command line (a disc
// put in, a file opened). The colour-depth warning has no place here: every display shows more
// than 16 colours.
struct StartupNotices {
  bool defaultPlayer = false;  // "ShowWarning" on and the player is not the default CD player
  bool welcome = false;        // "ShowBienvenue" on
  bool operator==(const StartupNotices&) const = default;
};
// `isDefaultCdPlayer` is asked only when its answer matters.
StartupNotices PlanStartupNotices(const settings::Settings& settings, std::string_view commandLine,
                                  const std::function<bool()>& isDefaultCdPlayer);

// The tips of the day: strings 55109 to 55137; "IndexOfTheTip" is the index of the next one.
int TipCount();
// The tip at `index`, taken modulo the count (a stored index out of range still names one).
int TipStringId(int index);
std::string TipText(int index);  // Windows-1252
int NextTipIndex(int index);     // in 0 .. TipCount() - 1

}  // namespace kv::app
