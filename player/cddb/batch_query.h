#pragma once
// The batch CDDB query: finds every "blank" disc of the database (a CDDB id, no track title) and
// looks each one up, storing the discs that were found. Runs as a worker on the database while its
// caller holds off every other database step.
//
// Thread rules: RunBatchQuery runs on the worker thread and writes block.result/progress and the
// counters; the dialog reads them, answers the choice through the chooser (a ChoiceHandOver) and
// sets block.cancel only. The worker polls the cancel flag between discs and exchanges.

#include <atomic>
#include <string>
#include <vector>

#include "player/cddb/cddb_query.h"
#include "player/cddb/lookup_worker.h"
#include "player/database/database.h"
#include "platform/worker.h"

namespace kv::cddb {

enum BatchResult : int { kBatchSuccess = 0, kBatchFailed = 1, kBatchStopped = 9 };

// The dialog's steps: "Scanning Local Database for "Blank" Discs", "Query CDDB for Each Found
// Disc", "Updating Local Database", then finished.
enum class BatchStep : int { Scanning = 0, Querying = 1, Updating = 2, Finished = 3 };

struct BatchCounters {
  std::atomic<int> step{static_cast<int>(BatchStep::Scanning)};
  std::atomic<int> found{0};
  std::atomic<int> updated{0};
  std::atomic<int> notFound{0};
};

struct BatchQuery {
  db::Database* database = nullptr;
  CddbServer server;
  MatchChooser* chooser = nullptr;
  WorkerClock* clock = nullptr;  // the real clock when null (the short pause before the end)
};

// A disc with a CDDB id whose every track title is blank (a disc without tracks counts as blank).
bool IsBlankDisc(const db::CDisqueObject& disc);

void RunBatchQuery(platform::WorkerBlock& block, const BatchQuery& work, BatchCounters& counters);

// The dialog's result lines once the worker is done (not stopped by the dialog itself).
std::vector<std::string> BatchResultLines(int result, const BatchCounters& counters);

// Asked by "Stop" while the worker runs.
inline constexpr const char* kBatchStopQuestion = "Do you really want to stop the Batch CDDB Query process?";

}  // namespace kv::cddb
