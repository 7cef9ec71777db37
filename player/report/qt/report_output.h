#pragma once
// A report onto a printer or into a PDF file. A file appears under its name only when the report
// is complete: it is written beside it and renamed at the end, so a cancelled or failed job
// leaves no partial file (and a file of that name as it was).
//
// Threads: worker bodies (platform/worker.h); the QApplication must exist. The caller owns
// `printer` and does not touch it while the job runs.

#include <QPageSize>
#include <filesystem>

#include "player/report/print_job.h"

class QPrinter;

namespace kv::report {

struct PdfSetup {
  QPageSize::PageSizeId pageSize = QPageSize::A4;
  int resolution = 600;  // device pixels per inch
  // A PDF has no unprintable border; pages keep the one a printer has, so that the header and
  // footer sit where they would on paper.
  double printerMarginMm = 6.35;
};

PrintOutcome PrintReportToPdf(const std::filesystem::path& out, const ReportRecords& records,
                              const ReportOptions& options, const FieldValues& fields, const PdfSetup& setup,
                              platform::WorkerBlock& block);

// On the printer the user chose: a CUPS queue, or a PDF file when its output file name is set.
PrintOutcome PrintReportOnPrinter(QPrinter& printer, const ReportRecords& records, const ReportOptions& options,
                                  const FieldValues& fields, platform::WorkerBlock& block);

}  // namespace kv::report
