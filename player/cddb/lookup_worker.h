#pragma once
// The bodies of the two lookup workers, run by platform::WorkerThread at idle priority on a
// block that belongs to the window that started them.
//
// Thread rules: the worker writes block.result, progress and status and its disc record; the
// window sets block.cancel only, reads the result after done (or after `finished`), and must not
// touch the disc record until then.

#include <chrono>
#include <functional>
#include <string>

#include "player/cddb/cddb_query.h"
#include "platform/worker.h"

namespace kv::cddb {

// Time as the worker sees it; tests put in their own.
class WorkerClock {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~WorkerClock() = default;
  virtual Clock::time_point Now() { return Clock::now(); }
  virtual void Sleep(std::chrono::milliseconds d);
};

// The process-wide count of CDDB lookups in progress (the player's, the disc properties', a batch):
// while it is non-zero no automatic lookup is scheduled. Any thread.
int LookupsInProgress();

// Counts one lookup as in progress for its lifetime.
class LookupInProgress {
 public:
  LookupInProgress();
  ~LookupInProgress();
  LookupInProgress(const LookupInProgress&) = delete;
  LookupInProgress& operator=(const LookupInProgress&) = delete;
};

// The player window's lookup: CddbQueryDisc on its current disc, the result into block.result,
// then a wait (in steps of 200 ms) until at least `minimum` has passed since the start, so the
// "Accessing CDDB" display stays readable, then `finished` (the finish message to the window).
// A cancelled lookup does not wait: a new disc or the end of the program is not held up by it.
struct PlayerLookup {
  db::CDisqueObject* disc = nullptr;
  CddbServer server;
  MatchChooser* chooser = nullptr;
  std::function<void()> finished;
  std::chrono::milliseconds minimum{2000};
  WorkerClock* clock = nullptr;  // the real clock when null
  // When given: why the lookup failed when the whole-lookup limit ended it, else emptied. Written
  // by the worker before `finished`.
  std::string* limitReason = nullptr;
};
void RunPlayerLookup(platform::WorkerBlock& block, const PlayerLookup& work);

// The disc properties' lookup under its progress dialog: progress 5 and "Connecting CDDB server
// (%s)...", progress 20 and "Query CDDB server...", "Receiving CDDB data..." before the read,
// progress 100 after a fill, and at the end "Disconnecting CDDB server..." with progress 100.
// The choice goes through `chooser` (a ChoiceHandOver to the dialog).
struct DialogLookup {
  db::CDisqueObject* disc = nullptr;
  CddbServer server;
  MatchChooser* chooser = nullptr;
  // When given: set once the record holds the entry (also when a cancel came after the fill), and
  // why the lookup did not succeed. Written by the worker before done.
  bool* filled = nullptr;
  std::string* failureReason = nullptr;
  bool* overLimit = nullptr;  // set when the whole-lookup limit ended it
};
void RunDialogLookup(platform::WorkerBlock& block, const DialogLookup& work);

}  // namespace kv::cddb
