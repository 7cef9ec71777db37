#pragma once
// ScanRecords: rebuilding index entries from the database file in one pass.

#include <atomic>
#include <cstdint>
#include <functional>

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

// Removes superseded entries: entry i goes when a later entry has the same value in i's key field
// (CddbId when non-zero, else InternalId). The last record of each disc survives; the order stays.
void RemoveSuperseded(DiscIndex& list);

}  // namespace kv::db
