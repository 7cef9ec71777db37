#pragma once
// One print job on any page painter: the document, its pages and every disc in order, with
// progress and cancel through a worker block.
//
// Threads: a worker body. `block.cancel` is the job's continue flag cleared: it is read before
// each disc and at every page boundary; on cancel or failure the document is aborted.

#include "player/report/header_fields.h"
#include "player/report/page_painter.h"
#include "player/report/report_options.h"
#include "player/report/report_records.h"
#include "platform/worker.h"

namespace kv::report {

enum PrintStatus { kPrintDone = 0, kPrintCancelled = 1, kPrintFailed = 2 };

struct PrintOutcome {
  PrintStatus status = kPrintFailed;
  int pages = 0;  // pages started
};

// Prints `records` (already sorted) in the layout of `options`. Progress: the disc being printed
// of total. Sets block.result to the status.
PrintOutcome PrintReport(PagePainter& painter, const ReportRecords& records, const ReportOptions& options,
                         const FieldValues& fields, platform::WorkerBlock& block);

inline constexpr const char* kUnableToPrintText = "Unable to print. Please check your Printer and try again.";
inline constexpr const char* kNoDiscToPrintText = "No disc to print. Aborting.";
inline constexpr const char* kPrintingTitle = "Printing Report...";
inline constexpr const char* kPrintingText = "Please wait while the report is printing...";

}  // namespace kv::report
