#pragma once
// The discs of a report: loaded from the database for the chosen index entries, then put in the
// order they print in.

#include <memory>
#include <vector>

#include "player/database/database.h"
#include "player/database/index_object.h"
#include "player/report/report_options.h"
#include "platform/worker.h"

namespace kv::report {

using ReportRecords = std::vector<std::unique_ptr<db::CDisqueObject>>;

// Each entry's disc, found by its two ids as a lookup finds it, in list order; a disc that cannot
// be loaded is left out. Progress counts the entries; stops early when cancelled.
// Threads: a worker body; reads the index and the database file only.
ReportRecords LoadReportRecords(db::Database& database, const std::vector<db::CIndexObject>& entries,
                                platform::WorkerBlock& block);

// Orders the discs by category (when grouped by category), then artist (when grouped by artist),
// then title, each compared lower-cased in byte order; discs with equal keys keep their order.
void SortReportRecords(ReportRecords& records, const ReportOptions& options);

}  // namespace kv::report
