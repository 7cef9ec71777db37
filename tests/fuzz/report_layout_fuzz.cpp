// Prints a disc record decoded from the input in every layout, with options taken from its first
// byte, on a page with fixed metrics. The job must end, and every text must fit the box it is
// drawn in (a single byte excepted, which always goes, so that text moves on).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/database/archive.h"
#include "player/database/disque_object.h"
#include "player/report/print_job.h"
#include "tests/report/fake_painter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  db::MemorySource source(bytes);
  db::ArchiveReader ar(source);
  report::ReportRecords records;
  records.push_back(std::make_unique<db::CDisqueObject>());
  if (!records[0]->Load(ar)) return 0;
  // The header texts take the record's own texts, fields and all.
  report::ReportOptions options;
  options.groupCategory = flags & 1;
  options.groupArtist = flags & 2;
  options.extendedData = flags & 4;
  options.advancedInfo = flags & 8;
  options.headerFooter = flags & 16;
  options.header = records[0]->Title;
  options.footer = records[0]->Copyright;
  for (int format = 0; format < report::kFormatCount; ++format) {
    options.format = static_cast<report::ReportFormat>(format);
    report::testing::FakePainter painter;
    painter.metrics = report::PageMetrics{900, (flags & 32) ? 400 : 1400, 120, 120};
    platform::WorkerBlock block;
    const report::FieldValues fields{"01/02/2003", "04:05:06 AM", records[0]->Artist};
    if (report::PrintReport(painter, records, options, fields, block).status != report::kPrintDone) std::abort();
    for (const report::testing::DrawnText& t : painter.texts) {
      painter.SetFont(t.font);
      if (t.text.size() > 1 && painter.TextWidth(t.text) > t.box.Width()) std::abort();
    }
  }
  return 0;
}
