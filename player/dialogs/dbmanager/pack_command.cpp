/*
 * Runs the database's reindex and pack as a long step of its owner under the progress dialog, then
 * sets the append count to 0 and shows the pack's notice. WindowPackNow turns a pack request into
 * one posted call of RunPackCommand, and any further requests made before that call runs are
 * absorbed.
 */
#include "player/dialogs/dbmanager/pack_command.h"

#include <QTimer>

namespace kv::dialogs {

db::PackOutcome RunPackCommand(DatabaseCommandContext& context) {
  db::PackOutcome outcome;
  platform::WorkerBlock block;
  app::PlayerDatabase& database = context.database;
  RunDatabaseWorker(context, db::kPackDialogTitle, db::kPackProgressText, db::kPackStopQuestion,
                    [&](platform::WorkerBlock& b) {
                      database.Owner().RunLong([&](db::Database& d) { outcome = db::ReindexAndPack(d, b); });
                    },
                    block);
  // The count is set to 0 after any outcome, including a cancelled or failed pack.
  database.Owner().Run([](db::Database& d) { d.AppendCount().Set(0); });
  if (!outcome.notice.empty()) {
    if (outcome.status == db::kPackDone)
      context.prompter.Inform(0, outcome.notice);
    else
      context.prompter.Error(0, outcome.notice);
  }
  return outcome;
}

void WindowPackNow::RequestPack() {
  if (posted_) return;
  posted_ = true;
  QTimer::singleShot(0, this, [this] {
    posted_ = false;
    RunPackCommand(context_);
  });
}

}  // namespace kv::dialogs
