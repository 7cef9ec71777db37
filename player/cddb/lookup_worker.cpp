/*
 * Runs the two CDDB lookup workers and keeps the process-wide count of lookups in progress. Each
 * worker hands its disc, server and chooser to CddbQueryDisc, with hooks that point at the worker
 * block's cancel flag, and stores the result as an int in block.result. The player's worker then
 * pads its run to a minimum time, while the dialog's worker drives the progress and status texts.
 */
#include "player/cddb/lookup_worker.h"

#include <atomic>
#include <thread>

namespace kv::cddb {

namespace {
// Changed only through LookupInProgress objects, so a body that returns early or throws still
// leaves the count right.
std::atomic<int> lookupsInProgress{0};
}  // namespace

int LookupsInProgress() { return lookupsInProgress.load(); }
LookupInProgress::LookupInProgress() { ++lookupsInProgress; }
LookupInProgress::~LookupInProgress() { --lookupsInProgress; }

void WorkerClock::Sleep(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

void RunPlayerLookup(platform::WorkerBlock& block, const PlayerLookup& work) {
  WorkerClock realClock;
  // A test clock replaces both the start time and the sleeps, so the minimum wait runs without
  // real time passing.
  WorkerClock& clock = work.clock ? *work.clock : realClock;
  const auto start = clock.Now();
  CddbQueryHooks hooks;
  hooks.cancel = &block.cancel;
  std::string reason;
  bool overLimit = false;
  hooks.failureReason = &reason;
  hooks.overLimit = &overLimit;
  const CddbQueryResult result = CddbQueryDisc(*work.disc, work.server, *work.chooser, hooks);
  // The reason is passed on only when the limit ended the lookup; a failure for any other reason
  // empties the target.
  if (work.limitReason) *work.limitReason = overLimit ? reason : std::string();
  block.result = static_cast<int>(result);
  constexpr std::chrono::milliseconds kStep{200};
  while (!block.cancel.load() && clock.Now() - start < work.minimum) clock.Sleep(kStep);
  if (work.finished) work.finished();
}

void RunDialogLookup(platform::WorkerBlock& block, const DialogLookup& work) {
  // Counted for the whole body, the early cancelled branch included, until the function returns.
  const LookupInProgress counted;
  block.progress = 5;
  block.SetStatus("Connecting CDDB server (" + work.server.site + ")...");
  // Cleared first so a true left from an earlier lookup cannot remain; only afterFill sets it
  // again.
  if (work.filled) *work.filled = false;
  // A cancel that came before any network work is reported as Cancelled, and CddbQueryDisc is
  // never called.
  if (block.cancel.load()) {
    block.result = static_cast<int>(CddbQueryResult::Cancelled);
    if (work.failureReason) *work.failureReason = "cancelled";
  } else {
    block.progress = 20;
    block.SetStatus("Query CDDB server...");
    CddbQueryHooks hooks;
    hooks.cancel = &block.cancel;
    hooks.beforeRead = [&block] { block.SetStatus("Receiving CDDB data..."); };
    hooks.failureReason = work.failureReason;
    if (work.overLimit) *work.overLimit = false;
    hooks.overLimit = work.overLimit;
    if (work.filled) hooks.afterFill = [filled = work.filled] { *filled = true; };
    const CddbQueryResult result = CddbQueryDisc(*work.disc, work.server, *work.chooser, hooks);
    if (result == CddbQueryResult::Success) block.progress = 100;
    block.result = static_cast<int>(result);
  }
  block.SetStatus("Disconnecting CDDB server...");
  block.progress = 100;
}

}  // namespace kv::cddb
