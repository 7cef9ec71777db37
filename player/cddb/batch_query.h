#pragma once
// The batch CDDB query: finds every "blank" disc of the database (a CDDB id, no track title) and
// looks each one up, storing the discs that were found. Runs as a worker that reaches the database
// through its owner one short step at a time (the index, a load, a save), so the player goes on
// loading and saving its own discs meanwhile; nothing is held during an exchange or a choice.
//
// A "no match" answer, a skipped choice or a record that can't be loaded counts the disc as not
// found and the run goes on. A failed exchange, an answer the lookup can't use (no line, a match
// line without category and id, a read answer without an entry) or a failed save stops the run with
// kBatchFailed; the counters then say why and at which disc. Discs stored before that stay stored.
//
// A found disc is read again, checked to be still blank, filled and stored in one owner step after
// its exchanges: a disc the player titled meanwhile keeps the player's titles (counted as kept).
//
// Thread rules: RunBatchQuery runs on the worker thread and writes block.result/progress and the
// counters; the dialog reads them, answers the choice through the chooser (a ChoiceHandOver) and
// sets block.cancel only. The worker polls the cancel flag between discs and exchanges.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "player/cddb/cddb_query.h"
#include "player/cddb/lookup_worker.h"
#include "player/database/database.h"
#include "player/database/database_owner.h"
#include "platform/worker.h"

namespace kv::cddb {

enum BatchResult : int { kBatchSuccess = 0, kBatchFailed = 1, kBatchStopped = 9 };

// What ended a run with kBatchFailed, for the second result line.
enum class BatchFailure : int {
  None = 0,
  Connection,  // the server was not reached, or its answer broke off
  Answer,      // the server answered, but with no line the lookup could use (no match line, no entry)
  Saving,      // a found disc could not be stored in the database
};

// The dialog's steps: "Scanning Local Database for "Blank" Discs", "Query CDDB for Each Found
// Disc", "Updating Local Database", then finished.
enum class BatchStep : int { Scanning = 0, Querying = 1, Updating = 2, Finished = 3 };

struct BatchCounters {
  std::atomic<int> step{static_cast<int>(BatchStep::Scanning)};
  std::atomic<int> found{0};
  std::atomic<int> updated{0};
  std::atomic<int> notFound{0};
  // Blank when listed, but titled by the player before the batch stored its entry: left as they are.
  std::atomic<int> kept{0};
  // Set before the result when the run fails: why, and the CDDB id of the disc it stopped at.
  std::atomic<BatchFailure> failure{BatchFailure::None};
  std::atomic<std::int32_t> failedDisc{0};

  // Why the lookup of the failed disc gave nothing usable, with the server's line quoted
  // ("the read is not understood: the server answered "402 Server error."").
  void SetFailureReason(std::string reason) {
    const std::lock_guard<std::mutex> lock(reasonLock_);
    reason_ = std::move(reason);
  }
  std::string FailureReason() const {
    const std::lock_guard<std::mutex> lock(reasonLock_);
    return reason_;
  }

 private:
  mutable std::mutex reasonLock_;
  std::string reason_;
};

struct BatchQuery {
  db::DatabaseOwner* database = nullptr;
  CddbServer server;
  MatchChooser* chooser = nullptr;
  WorkerClock* clock = nullptr;  // the real clock when null (the short pause before the end)
};

// A disc with a CDDB id whose every track title is blank (a disc without tracks counts as blank).
bool IsBlankDisc(const db::CDisqueObject& disc);

void RunBatchQuery(platform::WorkerBlock& block, const BatchQuery& work, BatchCounters& counters);

// The dialog's result lines once the worker is done (not stopped by the dialog itself): the first
// line, then the lines under it (a failure's cause and the server's answer; the counts, and the
// discs the player titled meanwhile when there are some).
std::vector<std::string> BatchResultLines(int result, const BatchCounters& counters);

// Asked by "Stop" while the worker runs.
inline constexpr const char* kBatchStopQuestion = "Do you really want to stop the Batch CDDB Query process?";

}  // namespace kv::cddb
