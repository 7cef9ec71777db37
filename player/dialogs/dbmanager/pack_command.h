#pragma once
// Reindex & Pack from the windows: the pack worker under the progress dialog "Pack and Reindex
// database...", as a long step of the database's owner (the player's saves meanwhile are kept and
// written afterwards). User-interface thread only.

#include <QObject>

#include "player/database/pack.h"
#include "player/dialogs/dbmanager/command_context.h"

namespace kv::dialogs {

// Packs the database; the append count is 0 afterwards, whatever the outcome. A notice of the pack
// (a damaged tail kept aside, a busy file, why it failed) is shown.
db::PackOutcome RunPackCommand(DatabaseCommandContext& context);

// The automatic pack of the windows (PlayerDatabase::SetPackNow): the pack asked for by a save runs
// under the progress dialog (while this object lives) once the step that saved has returned (posted to the event loop, as
// the save holds the database's owner).
class WindowPackNow final : public QObject, public db::PackRequester {
 public:
  explicit WindowPackNow(DatabaseCommandContext& context) : context_(context) {}
  void RequestPack() override;

 private:
  DatabaseCommandContext& context_;
  bool posted_ = false;
};

}  // namespace kv::dialogs
