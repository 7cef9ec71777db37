#pragma once
// Reindex & Pack: rebuilds the index from the database file and rewrites the file without dead
// and superseded records, as one database rewrite (rewrite.h): the new file is written beside the
// database as KVCDPlay.tmp, fsync'ed, and renamed over KVCDPlay.dbd in one step, so a crash at any
// point leaves either the old or the new database. Failure (a full disk, a read error) or cancel
// before the rename leaves the database and the index untouched, removes the work file and, on
// failure, says why in `notice`. The work file is locked for the whole pack: a second pack of the
// same database fails at once with kPackBusyText and leaves the first one's work file alone.
//
// Threads: runs as a worker (platform/worker.h) while its caller holds off every other database
// step. The worker takes the database's writer lock only for the final rename, never while it can
// be held at the pause gate. It never calls the prompter: a notice for the user (a damaged tail
// kept aside) is left in `notice` for the caller to show.

#include <functional>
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

// The automatic pack of a program without windows (the terminal tool): the pack asked for at the
// 100th append runs at once on the thread that saved, after the save, and the count goes back to
// 0 whatever its outcome. A notice for the user (or why it failed) is passed to `report`.
class ImmediatePackRequester : public PackRequester {
 public:
  ImmediatePackRequester(Database& db, std::function<void(const PackOutcome&)> report = {})
      : db_(db), report_(std::move(report)) {}
  void RequestPack() override;

 private:
  Database& db_;
  std::function<void(const PackOutcome&)> report_;
  bool packing_ = false;
};

// Confirmation question of the progress dialog's Cancel button.
inline constexpr const char* kPackStopQuestion = "Do you really want to stop the index/pack process?";
// The notice of a pack that found another pack of the same database running.
inline constexpr const char* kPackBusyText = "The database is being packed by another program. Please try again later.";
// How the notice of a pack that could not save the new index begins (why follows, then that it
// is rebuilt at the next start).
inline constexpr const char* kPackIndexNotSavedText = "The database was packed, but its index could not be saved";
// How the notice of a pack that failed begins (what failed and why follow).
inline constexpr const char* kPackFailedText = "The database could not be packed";
inline constexpr const char* kPackDialogTitle = "Pack and Reindex database...";
inline constexpr const char* kPackProgressText = "Packing and reindexing in progress ...";

}  // namespace kv::db
