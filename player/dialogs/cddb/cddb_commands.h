#pragma once
// The player's CDDB commands with their windows: "&Batch Query CDDB..." (Ctrl+Q) over the whole
// database, "&Submit to CDDB..." for the disc in the drive, and the disc properties' "Submit to
// CDDB..." button (with Ctrl held: the entry to the clipboard instead).
//
// The batch writes the database only through its owner, one step at a time, while the player goes on
// playing (and saving its own discs); the current disc is saved before and read again after, since
// the batch may have filled it. A submission from the player window stores the disc with its new
// revision at once; from the disc properties the working copy keeps it, stored with the sheet's
// other changes when it ends with OK.
//
// User-interface thread only.

#include <QWidget>

#include <functional>
#include <optional>

#include "platform/prompter.h"
#include "player/app/cddb_site_lists.h"
#include "player/app/player_core.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/app/submit_sequence.h"
#include "player/dialogs/cddb/batch_query_dialog.h"

namespace kv::ui {
class PlayerWindow;
}

namespace kv::dialogs {

// Everything must outlive the commands bound with it.
struct CddbCommandsContext {
  app::SettingsSession& settings;
  platform::Prompter& prompter;
  const app::CddbSiteLists& lists;  // the categories a submission is checked against
  app::PlayerDatabase* database = nullptr;  // opened; null: no batch query (nothing to look up)
  // Opens the preferences at their "CDDB Sending" page over the window given (null: not available).
  std::function<void(QWidget*)> openCddbSendingPreferences;
  std::function<void()> saveCurrentDisc;    // before the batch: the current disc, if modified
  std::function<void()> reloadCurrentDisc;  // after it: look the current disc up again, refresh
};

// "&Batch Query CDDB...": the introduction, then the run on the server the settings name now. False
// when the introduction was cancelled (or there is no database). `job` (optional) gets the run's
// result and counters.
bool RunBatchQueryCommand(CddbCommandsContext& context, QWidget* parent, BatchJob* job = nullptr);

// "&Submit to CDDB..." on the core's current disc; nullopt without an audio disc.
std::optional<app::SubmitOutcome> SubmitCurrentDisc(CddbCommandsContext& context, app::PlayerCore& core,
                                                     QWidget* parent);

// The disc properties' "Submit to CDDB..." (DiscPropertiesContext::submitCddb).
std::function<void(db::CDisqueObject& copy, QWidget* sheet)> SheetCddbSubmit(CddbCommandsContext& context);

// Binds 32836 (with a database) and 32816 (while an audio disc is in) to the window's commands.
void BindCddbCommands(ui::PlayerWindow& window, app::PlayerCore& core, CddbCommandsContext& context);

}  // namespace kv::dialogs
