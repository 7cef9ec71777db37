/*
 * Sets up a Qt device for a report and runs the print job on it. Output to a file goes through a
 * partial file: the device writes to its temporary path, and only a finished job commits it. A
 * failed commit turns the outcome into a failure. With no output file name on the printer, the job
 * prints straight to the queue.
 */
#include "player/report/qt/report_output.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>

#include "player/database/partial_file.h"
#include "player/report/qt/qt_page_painter.h"
#include "platform/codepage.h"

namespace kv::report {

namespace {

QString Face(const ReportOptions& options) {
  return QString::fromUtf8(platform::AnsiToUtf8(options.font).c_str());
}

// The returned outcome keeps its default failed status and zero pages.
PrintOutcome Failed(platform::WorkerBlock& block) {
  block.result.store(kPrintFailed);
  return PrintOutcome{};
}

}  // namespace

PrintOutcome PrintReportToPdf(const std::filesystem::path& out, const ReportRecords& records,
                              const ReportOptions& options, const FieldValues& fields, const PdfSetup& setup,
                              platform::WorkerBlock& block) {
  db::PartialFile file(out);
  if (!file.Ok()) return Failed(block);
  PrintOutcome outcome;
  {
    // Writes to the partial file's temporary path, never to `out` itself.
    QPdfWriter writer(QString::fromStdString(file.TempPath().string()));
    writer.setResolution(setup.resolution);
    const double m = setup.printerMarginMm;
    // The same margin applies on every side; the default 6.35 mm is a quarter inch.
    writer.setPageLayout(QPageLayout(QPageSize(setup.pageSize), QPageLayout::Portrait, QMarginsF(m, m, m, m),
                                     QPageLayout::Millimeter));
    QtPagePainter painter(writer, Face(options));
    outcome = PrintReport(painter, records, options, fields, block);
  }  // the writer has closed the file
  if (outcome.status == kPrintDone && !file.Commit()) return Failed(block);
  return outcome;  // otherwise `file` removes what was written
}

PrintOutcome PrintReportOnPrinter(QPrinter& printer, const ReportRecords& records, const ReportOptions& options,
                                  const FieldValues& fields, platform::WorkerBlock& block) {
  printer.setCopyCount(1);
  printer.setPrintRange(QPrinter::AllPages);
  const QString target = printer.outputFileName();
  if (target.isEmpty()) {
    QtPagePainter painter(printer, Face(options), &printer);
    return PrintReport(painter, records, options, fields, block);
  }
  db::PartialFile file(target.toStdString());
  if (!file.Ok()) return Failed(block);
  // The job writes to the temporary path. The caller's file name is put back afterwards, so the
  // printer keeps its setting.
  printer.setOutputFileName(QString::fromStdString(file.TempPath().string()));
  PrintOutcome outcome;
  {
    QtPagePainter painter(printer, Face(options), &printer);
    outcome = PrintReport(painter, records, options, fields, block);
  }
  printer.setOutputFileName(target);
  // Only a finished job is committed; otherwise the partial file is discarded along with `file`.
  if (outcome.status == kPrintDone && !file.Commit()) return Failed(block);
  return outcome;
}

}  // namespace kv::report
