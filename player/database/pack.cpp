/*
 * Runs a reindex-and-pack as one DatabaseRewrite in the order Open, Begin, CopyDatabase, Commit.
 * Each exit maps to a PackStatus that is both returned and stored in the worker block.
 * ImmediatePackRequester runs the same body on the calling thread with a block of its own, then
 * resets the append count.
 */
#include "player/database/pack.h"

#include "player/database/rewrite.h"

namespace kv::db {

PackOutcome ReindexAndPack(Database& db, platform::WorkerBlock& block) {
  PackOutcome outcome;
  // Every exit goes through here, so the returned status, block.result and the rewrite's notice
  // always agree.
  auto finish = [&](PackStatus status, const DatabaseRewrite& rewrite) {
    outcome.status = status;
    outcome.notice = rewrite.Notice();
    block.result.store(status);
    return outcome;
  };
  DatabaseRewrite rewrite(db, RewriteTexts{kPackBusyText, kPackIndexNotSavedText, kPackFailedText});
  if (block.cancel.load()) return finish(kPackCancelled, rewrite);
  if (!rewrite.Open()) return finish(kPackFailed, rewrite);
  // From here on, any write by another program makes the pack fail at the swap.
  block.SetStatus(kPackProgressText);
  if (!rewrite.Begin()) return finish(kPackFailed, rewrite);
  switch (rewrite.CopyDatabase(block)) {
    case DatabaseRewrite::Step::Cancelled: rewrite.Abort(); return finish(kPackCancelled, rewrite);
    case DatabaseRewrite::Step::Failed: return finish(kPackFailed, rewrite);
    case DatabaseRewrite::Step::Done: break;
  }
  // A stop asked for after the copy finished is still honoured, because Commit is the step that
  // replaces the database.
  if (block.ShouldStop()) {
    rewrite.Abort();
    return finish(kPackCancelled, rewrite);
  }
  if (!rewrite.Commit()) return finish(kPackFailed, rewrite);
  // The record count is set only on success; on every other exit discs stays 0.
  outcome.discs = rewrite.Records();
  return finish(kPackDone, rewrite);
}

void ImmediatePackRequester::RequestPack() {
  // A request made while this requester is already packing is dropped, not queued.
  if (packing_) return;
  packing_ = true;
  platform::WorkerBlock block;
  const PackOutcome outcome = ReindexAndPack(db_, block);
  // The count starts over even after a cancel or a failure.
  db_.AppendCount().Set(0);
  packing_ = false;
  // packing_ is already false here, so the report handler may ask for another pack.
  if (report_) report_(outcome);
}

}  // namespace kv::db
