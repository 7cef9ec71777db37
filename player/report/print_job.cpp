/*
 * Runs one print job: it builds a page engine and a disc writer over the painter, begins the
 * document, writes each record in turn, then finishes the writer and the document. Every exit goes
 * through one helper. That helper aborts the document on a cancel or abandons it on a failure, and
 * stores the status and page count.
 */
#include "player/report/print_job.h"

#include "player/report/report_page.h"
#include "player/report/report_writer.h"

namespace kv::report {

PrintOutcome PrintReport(PagePainter& painter, const ReportRecords& records, const ReportOptions& options,
                         const FieldValues& fields, platform::WorkerBlock& block) {
  PrintOutcome outcome;
  PageTexts texts{options.headerFooter, options.header, options.subHeader, options.footer, fields};
  ReportPage page(painter, TwoColumns(options.format), std::move(texts), &block.cancel);
  ReportWriter writer(page, options);
  block.total.store(static_cast<long long>(records.size()));
  block.progress.store(0);
  auto finish = [&](PrintStatus status) {
    if (status == kPrintCancelled) painter.AbortDocument();
    if (status == kPrintFailed) painter.AbandonDocument();
    outcome.status = status;
    outcome.pages = page.PageNumber();
    block.result.store(status);
    return outcome;
  };
  // A stop that the engine saw as a cancel reports cancelled. Any other stop, including a false
  // Begin or Finish without a cancel, reports failed.
  auto stopStatus = [&] { return page.Stopped() == StopReason::Cancelled ? kPrintCancelled : kPrintFailed; };

  if (!page.Begin(kDocumentName)) return finish(stopStatus());
  for (std::size_t i = 0; i < records.size(); ++i) {
    block.progress.store(static_cast<long long>(i));
    if (block.ShouldStop()) return finish(kPrintCancelled);
    writer.Disc(*records[i]);
    if (page.Stopped() != StopReason::None) return finish(stopStatus());
  }
  writer.Finish();
  block.progress.store(static_cast<long long>(records.size()));
  // The writer's last output may itself have stopped the engine, so that is checked before the
  // document is ended.
  if (page.Stopped() != StopReason::None || !page.Finish()) return finish(stopStatus());
  return finish(kPrintDone);
}

}  // namespace kv::report
