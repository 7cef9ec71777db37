/*
 * Loads the report's discs from the database file through one record reader, then orders them with
 * a stable sort on lower-cased keys. The sort works on a key list that remembers each disc's
 * index, then moves the discs into a new vector in key order.
 */
#include "player/report/report_records.h"

#include <algorithm>
#include <numeric>

#include "player/database/database_file.h"
#include "player/database/text_util.h"

namespace kv::report {

ReportRecords LoadReportRecords(db::Database& database, const std::vector<db::CIndexObject>& entries,
                                platform::WorkerBlock& block) {
  ReportRecords records;
  block.total.store(static_cast<long long>(entries.size()));
  block.progress.store(0);
  auto reader = db::RecordReader::Open(database.DatabasePath(), 1 << 16);
  // If the reader cannot open the database file, the result is empty and progress stays at zero.
  if (!reader) return records;
  records.reserve(entries.size());
  for (const db::CIndexObject& entry : entries) {
    if (block.ShouldStop()) break;
    block.progress.fetch_add(1);
    const std::int32_t position = database.LocateRecord(entry.CddbId, entry.InternalId);
    // A position of 0 is taken as no record; the entry is skipped but still counted in progress.
    if (position == 0) continue;
    auto disc = std::make_unique<db::CDisqueObject>();
    if (!reader->ReadAt(position, *disc)) continue;
    disc->RepairTrackLengths();
    records.push_back(std::move(disc));
  }
  return records;
}

void SortReportRecords(ReportRecords& records, const ReportOptions& options) {
  struct Keyed {
    std::string category, artist, title;
    std::size_t at;
  };
  std::vector<Keyed> keys;
  keys.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const db::CDisqueObject& d = *records[i];
    // A grouping that is off leaves its key empty for every disc, so that key never decides the
    // order.
    keys.push_back(Keyed{options.groupCategory ? db::ToLowerAscii(d.Category) : std::string(),
                         options.groupArtist ? db::ToLowerAscii(d.Artist) : std::string(), db::ToLowerAscii(d.Title),
                         i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    if (int c = a.category.compare(b.category)) return c < 0;
    if (int c = a.artist.compare(b.artist)) return c < 0;
    return a.title.compare(b.title) < 0;
  });
  ReportRecords sorted;
  sorted.reserve(records.size());
  // Each index moves its disc exactly once, leaving only null pointers in the old vector before it
  // is replaced.
  for (Keyed& k : keys) sorted.push_back(std::move(records[k.at]));
  records = std::move(sorted);
}

}  // namespace kv::report
