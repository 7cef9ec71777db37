#pragma once
// Runs a print job on the fake painter.

#include "player/report/print_job.h"
#include "tests/report/fake_painter.h"
#include "tests/report/report_discs.h"

namespace kv::report::testing {

inline const FieldValues kFields{"06/15/2003", "01:30:04 PM", "Ann Smith"};

inline PrintOutcome PrintOn(FakePainter& painter, const ReportRecords& records, const ReportOptions& options) {
  platform::WorkerBlock block;
  return PrintReport(painter, records, options, kFields, block);
}

inline ReportOptions Options(ReportFormat format, bool groupCategory, bool groupArtist) {
  ReportOptions o;
  o.format = format;
  o.groupCategory = groupCategory;
  o.groupArtist = groupArtist;
  return o;
}

// The fake page with header and footer: body from y 400, lines of 100 (one column) or 75 (two).
inline constexpr int kBodyTop = 400;
inline int LineOf(int lineTop, int lineHeight) { return (lineTop - kBodyTop) / lineHeight; }

}  // namespace kv::report::testing
