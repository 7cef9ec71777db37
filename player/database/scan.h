#pragma once
// ScanRecords: rebuilding index entries from the database file in one pass, and the rule that
// keeps only the newest record of each disc.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "player/database/database_file.h"
#include "player/database/disc_index.h"

namespace kv::db {

struct ScanResult {
  std::uint64_t end = 0;        // first byte after the last sound record
  bool damaged = false;         // a record from `end` on could not be decoded
  bool readFailed = false;      // reading the file failed at `end` (not damage: nothing to cut)
  bool stopped = false;         // `stop` answered true
  const char* reason = "";
};

// Walks the records from `from` to the end of the file, appending an entry (in file order) to
// `out` for every record with a non-zero id; dead records are skipped. Stops at a damaged record.
// `stop` is asked before every record; `progress` (may be null) counts the records read.
ScanResult ScanRecordsFrom(RecordReader& reader, std::uint64_t from, DiscIndex& out,
                           const std::function<bool()>& stop = {}, std::atomic<long long>* progress = nullptr);

// The two ids of a live record.
struct RecordIds {
  std::int32_t cddbId, internalId;
};

// For live records in file order: 1 for each that no later record supersedes, 0 for the others.
// Record i is superseded when a later record has the same value in i's key field (CddbId when
// non-zero, else InternalId): the last record of each disc survives.
std::vector<std::uint8_t> FindSurvivors(const std::vector<RecordIds>& records);

// Sorts 64-bit items by their upper 32 bits, keeping the order of equal ones (a radix sort).
void SortByUpper32(std::vector<std::uint64_t>& items);

// Sorts record positions in ascending order (in one pass when they already are).
void SortPositions(std::vector<std::uint32_t>& positions);

// Removes superseded entries from a list in file order; the order stays.
void RemoveSuperseded(DiscIndex& list);

}  // namespace kv::db
