/*
 * Runs the batch CDDB lookup in two passes over a copy of the database index. The first pass loads
 * each listed record and keeps the blank ones, moving progress from 0 to 50. The second pass
 * fetches an entry for each kept disc and stores it through StoreIfStillBlank, moving progress
 * from 50 to 90. A short pause on the worker clock then brings progress to 100. Each database
 * access is its own owner step, the cancel flag is checked between discs and after every exchange,
 * and BatchResultLines turns the final result and counters into the dialog's lines.
 */
#include "player/cddb/batch_query.h"

#include <cstdio>
#include <utility>

namespace kv::cddb {
namespace {

// The two ids that locate a record, copied out of the index so the list stays usable while records
// are stored.
struct FoundDisc {
  std::int32_t cddbId;
  std::int32_t internalId;
};

// Loads the record stored for these ids into `disc`.
bool LoadRecord(db::DatabaseOwner& database, const FoundDisc& ids, db::CDisqueObject& disc) {
  // Only the ids are filled before the load; the callers treat a false result as a record that is
  // gone.
  disc.CddbId = ids.cddbId;
  disc.InternalId = ids.internalId;
  disc.SaveWhenModified = 0;
  return database.LoadFromDatabase(disc);
}

// Outcomes of StoreIfStillBlank: only Failed stops the run, and each other outcome bumps one of
// updated, kept or notFound.
enum class Stored { Updated, TitledMeanwhile, Gone, Failed };

// The record is read again and filled in the same owner step that stores it: the player may have
// given the disc titles (its own lookup, the disc properties) since the batch listed it, and those
// win over the entry. A record deleted meanwhile is not written back.
Stored StoreIfStillBlank(db::DatabaseOwner& database, const FoundDisc& ids, const CddbEntry& entry,
                         const std::string& site) {
  // The load, the blank check and the save all run inside one Run call, so no other owner step
  // falls between the check and the save.
  return database.Run([&](db::Database&) {
    db::CDisqueObject disc;
    if (!LoadRecord(database, ids, disc)) return Stored::Gone;
    if (!IsBlankDisc(disc)) return Stored::TitledMeanwhile;
    ApplyCddbEntry(disc, entry, site);
    return database.SaveToDatabase(disc) ? Stored::Updated : Stored::Failed;
  });
}

// The cause and the disc's CDDB id are written before block.result, so a reader that sees
// kBatchFailed finds the counters already filled.
void Fail(platform::WorkerBlock& block, BatchCounters& counters, BatchFailure why, const FoundDisc& disc) {
  counters.failure = why;
  counters.failedDisc = disc.cddbId;
  block.result = kBatchFailed;
}

std::string FailureLine(const BatchCounters& counters) {
  char text[160];
  // The id is printed unsigned with %08X, so an id of -1 shows as FFFFFFFF.
  const auto id = static_cast<std::uint32_t>(counters.failedDisc.load());
  switch (counters.failure.load()) {
    case BatchFailure::Answer:
      std::snprintf(text, sizeof text,
                    "The CDDB server answered without a usable entry for disc %08X. Please try again later.", id);
      return text;
    case BatchFailure::Saving:
      std::snprintf(text, sizeof text, "Disc %08X could not be saved in the local database.", id);
      return text;
    case BatchFailure::Connection:
      return "Unable to reach the CDDB server or read its whole answer. Please check your connection and try again.";
    case BatchFailure::None: break;
  }
  // A failed result with no recorded cause (BatchFailure::None) gets this generic connection line,
  // which lacks the word "whole".
  return "Unable to reach the CDDB server or read its answer. Please check your connection and try again.";
}

}  // namespace

// A record with CDDB id 0 is never blank, whatever its track titles.
bool IsBlankDisc(const db::CDisqueObject& disc) { return disc.CddbId != 0 && disc.AllTracksUntitled(); }

void RunBatchQuery(platform::WorkerBlock& block, const BatchQuery& work, BatchCounters& counters) {
  const LookupInProgress counted;
  WorkerClock realClock;
  // A clock supplied in the work item replaces the local real one for the closing pause.
  WorkerClock& clock = work.clock ? *work.clock : realClock;
  db::DatabaseOwner& database = *work.database;
  // Every counter is reset first, so counters reused from an earlier run show nothing stale.
  counters.step = static_cast<int>(BatchStep::Scanning);
  counters.found = counters.updated = counters.notFound = 0;
  counters.kept = 0;
  counters.failure = BatchFailure::None;
  counters.failedDisc = 0;
  counters.SetFailureReason({});
  block.progress = 0;

  // The entries are copied first: storing a found disc moves its entry in the index.
  std::vector<FoundDisc> entries;
  // The whole index is copied inside a single owner step.
  database.Run([&entries](db::Database& d) {
    const db::DiscIndex& index = d.Index();
    entries.reserve(index.Count());
    for (std::size_t i = 0; i < index.Count(); ++i) {
      const db::IndexEntryView view = index.ViewAt(i);
      entries.push_back({view.CddbId, view.InternalId});
    }
  });

  std::vector<FoundDisc> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (block.ShouldStop()) break;
    // Scanning progress runs from 0 to 49; with 200 entries, i = 100 gives 25.
    block.progress = static_cast<long long>(50 * i / entries.size());
    db::CDisqueObject disc;
    // A record that fails to load is skipped here without being counted anywhere.
    if (LoadRecord(database, entries[i], disc) && IsBlankDisc(disc)) {
      found.push_back(entries[i]);
      ++counters.found;
    }
  }
  // No blank disc and no cancel is a success with found at 0, which BatchResultLines reports as an
  // up-to-date database.
  if (found.empty() && !block.cancel.load()) {
    block.result = kBatchSuccess;
    return;
  }
  if (block.cancel.load()) {
    block.result = kBatchStopped;
    return;
  }
  counters.step = static_cast<int>(BatchStep::Querying);
  block.progress = 50;

  CddbQueryHooks hooks;
  hooks.cancel = &block.cancel;
  for (std::size_t j = 0; j < found.size(); ++j) {
    // Query progress runs from 50 to 89; with 4 found discs, j = 2 gives 50 + 40·2/4 = 70.
    block.progress = static_cast<long long>(50 + 40 * j / found.size());
    if (block.ShouldStop()) {
      block.result = kBatchStopped;
      return;
    }
    db::CDisqueObject disc;
    // The record is loaded again so the query uses its current tracks; a record deleted since the
    // scan counts as not found.
    if (!LoadRecord(database, found[j], disc)) {
      ++counters.notFound;
      continue;
    }
    bool connectionFailed = false;
    std::string reason;
    // Each disc gets fresh locals for the flag and the reason, so nothing from the previous disc
    // carries over.
    hooks.connectionFailed = &connectionFailed;
    hooks.failureReason = &reason;
    CddbEntry entry;
    switch (CddbFetchEntry(disc, work.server, *work.chooser, hooks, entry)) {
      case CddbQueryResult::Success:
        // A cancel that arrived during the read discards the fetched entry instead of storing it.
        if (block.cancel.load()) {
          block.result = kBatchStopped;
          return;
        }
        switch (StoreIfStillBlank(database, found[j], entry, work.server.site)) {
          case Stored::Updated: ++counters.updated; break;
          case Stored::TitledMeanwhile: ++counters.kept; break;
          case Stored::Gone: ++counters.notFound; break;
          // A failed save ends the run at once; the discs stored before it stay stored.
          case Stored::Failed: Fail(block, counters, BatchFailure::Saving, found[j]); return;
        }
        break;
      case CddbQueryResult::NoMatch: ++counters.notFound; break;
      case CddbQueryResult::Cancelled:
        // Cancelled is taken as the user's stop only when the flag is set; otherwise the disc is
        // merely skipped.
        if (block.cancel.load()) {
          block.result = kBatchStopped;
          return;
        }
        ++counters.notFound;  // the user skipped the choice
        break;
      case CddbQueryResult::Failed:
        if (block.cancel.load()) {
          block.result = kBatchStopped;
          return;
        }
        // An answer without a usable line is no verdict on the disc: counting it as not found
        // would tell the user the server has no entry when it never gave one.
        counters.SetFailureReason(reason);
        // The lookup sets connectionFailed when an exchange itself failed, which selects
        // Connection; otherwise the server answered unusably, which selects Answer.
        Fail(block, counters, connectionFailed ? BatchFailure::Connection : BatchFailure::Answer, found[j]);
        return;
    }
    if (block.cancel.load()) {
      block.result = kBatchStopped;
      return;
    }
  }
  counters.step = static_cast<int>(BatchStep::Updating);
  block.progress = 90;
  // Progress reaches 100 and Finished only after the pause; cancel is not checked during it.
  clock.Sleep(std::chrono::milliseconds(500));
  block.progress = 100;
  counters.step = static_cast<int>(BatchStep::Finished);
  block.result = kBatchSuccess;
}

std::vector<std::string> BatchResultLines(int result, const BatchCounters& counters) {
  if (result == kBatchStopped) return {"Batch CDDB Query Interrupted by User"};
  if (result != kBatchSuccess) {
    std::vector<std::string> lines = {"Error While Performing Batch CDDB Query (see below)"};
    // Results 1 to 3 get the counters' failure line; any other result that is neither success nor
    // stopped gets the generic unknown-error line.
    if (result == 1 || result == 2 || result == 3) {
      lines.push_back(FailureLine(counters));
      // What the server said, so that an error of the server is shown as one.
      if (counters.failure.load() == BatchFailure::Answer) {
        std::string reason = counters.FailureReason();
        if (!reason.empty()) {
          // The reason becomes a sentence: "the read is not understood: …" becomes "The read is
          // not understood: ….".
          if (reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
          lines.push_back(reason + ".");
        }
      }
    } else
      lines.push_back("Unknown Error. Please check your connection and try again.");
    return lines;
  }
  // A successful run with nothing found shows only this line, without counts.
  if (counters.found.load() == 0) return {"No Disc to Process. Your Database is Up to Date."};
  char counts[96];
  std::snprintf(counts, sizeof counts, "%d Disc(s) updated, %d not found.", counters.updated.load(),
                counters.notFound.load());
  std::vector<std::string> lines = {"Batch CDDB Query successfully completed.", counts};
  // The kept line appears only when at least one disc was titled by the player meanwhile.
  if (counters.kept.load() > 0) {
    char kept[112];
    std::snprintf(kept, sizeof kept, "%d Disc(s) got titles in the player meanwhile and were kept as they are.",
                  counters.kept.load());
    lines.push_back(kept);
  }
  return lines;
}

}  // namespace kv::cddb
