#pragma once
// Reindex & Pack: rebuilds the index from the database file and rewrites the file without dead
// and superseded records. The new file is written beside the database as KVCDPlay.tmp, fsync'ed,
// and renamed over KVCDPlay.dbd in one step, so a crash at any point leaves either the old or the
// new database. Failure or cancel before the rename leaves the database and the index untouched
// and removes the work file.
//
// Threads: runs as a worker (platform/worker.h) while its caller holds off every other database
// step. The worker takes the database's writer lock only for the final rename, never while it can
// be held at the pause gate. It never calls the prompter: a notice for the user (a damaged tail
// kept aside) is left in `notice` for the caller to show.

#include <string>

#include "player/database/database.h"
#include "platform/worker.h"

namespace kv::db {

enum PackStatus { kPackDone = 0, kPackCancelled = 1, kPackFailed = 2 };

struct PackOutcome {
  PackStatus status = kPackFailed;
  std::string notice;       // for the user, when not empty
  std::size_t discs = 0;    // records in the new file
};

// The worker body. Sets block.result to the status and block.total/progress as it goes;
// `block.done` is set by the worker thread, not here.
PackOutcome ReindexAndPack(Database& db, platform::WorkerBlock& block);

// Confirmation question of the progress dialog's Cancel button.
inline constexpr const char* kPackStopQuestion = "Do you really want to stop the index/pack process?";
inline constexpr const char* kPackDialogTitle = "Pack and Reindex database...";
inline constexpr const char* kPackProgressText = "Packing and reindexing in progress ...";

}  // namespace kv::db
