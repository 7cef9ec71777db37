#include "player/database/scan.h"

#include <algorithm>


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

// Least significant byte first.
void SortByUpper32(std::vector<std::uint64_t>& items) {
  // Already in order (positions of an index in file order): nothing moves, so it stays stable.
  if (std::is_sorted(items.begin(), items.end())) return;
  std::vector<std::uint64_t> other(items.size());
  for (int shift = 32; shift < 64; shift += 8) {
    std::size_t counts[257] = {};
    for (const std::uint64_t v : items) ++counts[((v >> shift) & 0xFF) + 1];
    if (counts[((items.empty() ? 0 : items[0]) >> shift & 0xFF) + 1] == items.size()) continue;  // one value
    for (int b = 0; b < 256; ++b) counts[b + 1] += counts[b];
    for (const std::uint64_t v : items) other[counts[(v >> shift) & 0xFF]++] = v;
    items.swap(other);
  }
}

namespace {

// Clears `keep` for every member of a run of equal keys in `sorted` (key above, ordinal below) but
// the last one, when `applies` says the member is keyed this way.
template <typename Applies>
void DropAllButLast(const std::vector<std::uint64_t>& sorted, std::vector<std::uint8_t>& keep, Applies applies) {
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    if ((sorted[i] >> 32) != (sorted[i + 1] >> 32)) continue;
    const auto ordinal = static_cast<std::uint32_t>(sorted[i]);
    if (applies(ordinal)) keep[ordinal] = 0;
  }
}

}  // namespace

void SortPositions(std::vector<std::uint32_t>& positions) {
  if (std::is_sorted(positions.begin(), positions.end())) return;
  std::vector<std::uint64_t> keyed;
  keyed.reserve(positions.size());
  for (const std::uint32_t p : positions) keyed.push_back(std::uint64_t(p) << 32);
  SortByUpper32(keyed);
  for (std::size_t i = 0; i < keyed.size(); ++i) positions[i] = static_cast<std::uint32_t>(keyed[i] >> 32);
}

std::vector<std::uint8_t> FindSurvivors(const std::vector<RecordIds>& records) {
  std::vector<std::uint8_t> keep(records.size(), 1);
  // Sorting keeps equal keys in file order, so the last of each run is the newest record.
  std::vector<std::uint64_t> sorted;
  sorted.reserve(records.size());
  bool anyWithoutCddb = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].cddbId != 0)
      sorted.push_back(std::uint64_t(static_cast<std::uint32_t>(records[i].cddbId)) << 32 | i);
    else
      anyWithoutCddb = true;
  }
  SortByUpper32(sorted);
  DropAllButLast(sorted, keep, [](std::uint32_t) { return true; });
  if (anyWithoutCddb) {
    // A record without a CDDB id goes when any later record carries its internal id.
    sorted.clear();
    for (std::size_t i = 0; i < records.size(); ++i)
      sorted.push_back(std::uint64_t(static_cast<std::uint32_t>(records[i].internalId)) << 32 | i);
    SortByUpper32(sorted);
    DropAllButLast(sorted, keep, [&](std::uint32_t ordinal) { return records[ordinal].cddbId == 0; });
  }
  return keep;
}

void RemoveSuperseded(DiscIndex& list) {
  std::vector<RecordIds> ids;
  ids.reserve(list.Count());
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const IndexEntryView v = list.ViewAt(i);
    ids.push_back({v.CddbId, v.InternalId});
  }
  const std::vector<std::uint8_t> keep = FindSurvivors(ids);
  if (std::find(keep.begin(), keep.end(), 0) == keep.end()) return;
  // Rebuilt in one pass rather than removing one by one from the middle.
  DiscIndex kept;
  kept.Reserve(list.Count(), 0);
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (keep[i]) kept.Append(list.ViewAt(i));
  list = std::move(kept);
}

}  // namespace kv::db
