#include "player/database/scan.h"

#include <algorithm>

#include "player/database/id_table.h"

namespace kv::db {

ScanResult ScanRecordsFrom(RecordReader& reader, std::uint64_t from, DiscIndex& out,
                           const std::function<bool()>& stop, std::atomic<long long>* progress) {
  ScanResult result;
  result.end = from;
  CDisqueObject scratch;
  RecordTexts disc;
  while (result.end < reader.FileSize()) {
    if (stop && stop()) {
      result.stopped = true;
      return result;
    }
    const std::uint64_t position = result.end;
    const bool ok = reader.TextsAt(static_cast<std::int64_t>(position), disc, scratch);
    if (!ok && reader.ReadFailed()) {
      result.readFailed = true;
      result.reason = "read error";
      return result;
    }
    if (!ok || position > static_cast<std::uint64_t>(INT32_MAX)) {
      result.damaged = true;
      result.reason = ok ? "record beyond the 2 GB positions" : reader.FailureReason();
      return result;
    }
    result.end = reader.Position();
    if (progress) progress->fetch_add(1);
    if (disc.CddbId == 0 && disc.InternalId == 0) continue;
    out.Append(IndexEntryView{disc.CddbId, disc.InternalId, static_cast<std::int32_t>(position), disc.TrackCount,
                              disc.DiscLength, disc.Title, disc.Artist, disc.Category});
  }
  return result;
}

void RemoveSuperseded(DiscIndex& list) {
  // Walking backwards, an entry is superseded exactly when a later one (all still present in the
  // front-to-back definition) carries its key.
  IdTable laterCddb, laterInternal;
  laterCddb.Reserve(list.Count());
  laterInternal.Reserve(list.Count());
  std::vector<DiscIndex::EntryId> superseded;
  for (std::size_t i = list.Count(); i-- > 0;) {
    const DiscIndex::EntryId id = list.IdAt(i);
    const IndexEntryView v = list.View(id);
    const bool later = v.CddbId != 0 ? laterCddb.Find(v.CddbId) != IdTable::kNone
                                     : laterInternal.Find(v.InternalId) != IdTable::kNone;
    if (later) superseded.push_back(id);
    laterCddb.Set(v.CddbId, 1);
    laterInternal.Set(v.InternalId, 1);
  }
  if (superseded.empty()) return;
  // Rebuild in one pass rather than removing one by one from the middle.
  DiscIndex kept;
  kept.Reserve(list.Count() - superseded.size(), 0);
  std::sort(superseded.begin(), superseded.end());
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const DiscIndex::EntryId id = list.IdAt(i);
    if (!std::binary_search(superseded.begin(), superseded.end(), id)) kept.Append(list.View(id));
  }
  list = std::move(kept);
}

}  // namespace kv::db
