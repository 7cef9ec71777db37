// Reports rendered to PDF by the Qt back-end and read back with poppler's tools.

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QRect>
#include <algorithm>
#include <regex>
#include <thread>

#include "player/report/qt/report_output.h"
#include "tests/report/pdf_tools.h"
#include "tests/report/print_fixture.h"
#include "tests/report/sample_discs.h"
#include "tests/support/test_support.h"

namespace kv::report {
namespace {

using namespace testing;

struct Printed {
  test::ScratchDir dir;
  std::filesystem::path pdf = dir / "report.pdf";
  PrintOutcome outcome;
};

// Sorts as the print command does and prints to dir/report.pdf on A4 at 600 dpi.
void Print(Printed& p, ReportRecords records, const ReportOptions& options) {
  SortReportRecords(records, options);
  platform::WorkerBlock block;
  p.outcome = PrintReportToPdf(p.pdf, records, options, kFields, PdfSetup{}, block);
}

std::size_t Where(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return at;
}

// The body of an A4 page in points: the printer margin (6.35 mm), then the report's own margins
// (with header and footer: 2/3 inch at the top, 1/3 at the foot) and whole lines.
struct BodyGeometry {
  double top, lineHeight;
  int linesPerColumn;
  double Bottom() const { return top + lineHeight * linesPerColumn; }
};
BodyGeometry A4Body(bool twoColumns) {
  const PdfSetup setup;
  const double m = setup.printerMarginMm;
  const QRect paint = QPageLayout(QPageSize(setup.pageSize), QPageLayout::Portrait, QMarginsF(m, m, m, m),
                                  QPageLayout::Millimeter)
                          .paintRectPixels(setup.resolution);
  const int lh = twoColumns ? 75 : 100;
  const double marginPt = m / 25.4 * 72;
  return BodyGeometry{marginPt + 400 * 72.0 / 600, lh * 72.0 / 600, (paint.height() - 600) / lh};
}

TEST(ReportPdfTest, GroupsPrintInOrderUnderTheirHeadings) {
  Printed p;
  Print(p, SampleDiscs(), Options(ReportFormat::Normal, true, false));
  ASSERT_EQ(p.outcome.status, kPrintDone);
  const std::string text = PdfText(p.pdf);
  // Sorted lower-cased: no category first, then blues, classical, country, folk, jazz, ...
  const char* order[] = {"Unknown Category", "Total \"Unknown Category\": 2 discs", "blues", "Muddy Crossroads",
                         "Total \"blues\": 2 discs", "classical", "country", "folk", "jazz", "newage", "reggae",
                         "rock", "Harbour Lights", "Night Ferry", "Total \"rock\": 2 discs", "Total: 13 discs"};
  std::size_t last = 0;
  for (const char* what : order) {
    const std::size_t at = Where(text, what);
    EXPECT_GT(at, last) << what;
    last = at;
  }
  EXPECT_NE(text.find("Compact Disc Database Report"), std::string::npos);
  EXPECT_NE(text.find("Report printed by Ann Smith on 06/15/2003 - 01:30:04 PM"), std::string::npos);
}

TEST(ReportPdfTest, ListRowsShowDurationsAndUnknownInGrey) {
  Printed p;
  Print(p, MakeDiscs({{"Long Disc", "Ann", "rock", 3725, 12}, {"Short Disc", "Bob", "", 125, 3}}),
        Options(ReportFormat::List, false, false));
  ASSERT_EQ(p.outcome.status, kPrintDone);
  const std::vector<PdfWord> words = PdfWords(p.pdf);
  auto word = [&](const std::string& t) {
    const auto it = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == t; });
    EXPECT_NE(it, words.end()) << t;
    return it == words.end() ? PdfWord{} : *it;
  };
  const PdfWord hour = word("1:02:05"), minutes = word("2:05"), unknown = word("Unknown"), rock = word("rock");
  // " 2:05": the same column as 1:02:05, one space in.
  EXPECT_GT(minutes.xMin - hour.xMin, 1.0);
  EXPECT_LT(minutes.xMin - hour.xMin, 4.0);
  // "Unknown" in dark grey RGB(80,80,80); a value in black.
  const PageImage image = RenderPage(p.pdf, 1, 200);
  ASSERT_GT(image.width, 0);
  const int grey = image.DarkestIn(unknown.xMin, unknown.yMin, unknown.xMax, unknown.yMax);
  EXPECT_GE(grey, 60);
  EXPECT_LE(grey, 100);
  EXPECT_LT(image.DarkestIn(rock.xMin, rock.yMin, rock.xMax, rock.yMax), 30);
}

TEST(ReportPdfTest, TwoColumnsFillTheRightColumnBeforeANewPage) {
  const BodyGeometry body = A4Body(true);
  // Each column holds its heading row and linesPerColumn - 1 discs.
  const int perColumn = body.linesPerColumn - 1;
  std::vector<DiscSpec> specs;
  char title[32];
  for (int i = 0; i < perColumn * 3 + 5; ++i) {
    std::snprintf(title, sizeof title, "Disc%04d", i);
    specs.push_back({title, "Artist", "rock", 200, 2});
  }
  Printed p;
  Print(p, MakeDiscs(specs), Options(ReportFormat::ListTwoColumns, false, false));
  ASSERT_EQ(p.outcome.status, kPrintDone);
  EXPECT_EQ(PdfPages(p.pdf), 2);
  PdfPageSize size{};
  const std::vector<PdfWord> words = PdfWords(p.pdf, &size);
  std::vector<std::pair<int, bool>> where(specs.size());  // page, right column
  for (const PdfWord& w : words)
    if (w.text.size() == 8 && w.text.rfind("Disc", 0) == 0)
      where[static_cast<std::size_t>(std::stoi(w.text.substr(4)))] = {w.page, w.xMin > size.width / 2};
  for (int i = 0; i < static_cast<int>(specs.size()); ++i) {
    const int column = i / perColumn;
    EXPECT_EQ(where[static_cast<std::size_t>(i)], std::make_pair(column / 2 + 1, column % 2 == 1)) << i;
  }
  for (int page = 1; page <= 2; ++page)
    EXPECT_NE(PdfText(p.pdf, page).find("Printed using Corvane KV-CDPlayer - Page " + std::to_string(page)),
              std::string::npos);
}

TEST(ReportPdfTest, NoGroupHeadingInTheLastSixLinesOfAColumn) {
  const BodyGeometry body = A4Body(false);
  std::vector<DiscSpec> specs;
  char name[16];
  for (int g = 0; g < 30; ++g) {
    std::snprintf(name, sizeof name, "Group%02d", g);
    // The first group ends so that the next heading would fall on the sixth line from the foot
    // (heading on line 0, heading row, discs, total, blank line); the others vary.
    const int size = g == 0 ? body.linesPerColumn - 11 : 1 + (g * 5) % 11;
    for (int i = 0; i < size; ++i) specs.push_back({"Item " + std::to_string(i), "Artist", name, 60, 1});
  }
  Printed p;
  Print(p, MakeDiscs(specs), Options(ReportFormat::List, true, false));
  ASSERT_EQ(p.outcome.status, kPrintDone);
  int headings = 0, atTop = 0;
  for (const PdfWord& w : PdfWords(p.pdf)) {
    if (!std::regex_match(w.text, std::regex("Group\\d\\d"))) continue;
    ++headings;
    // The heading's line starts at least seven lines above the foot of the column (its text
    // starts within a point of the line's top).
    EXPECT_LT(w.yMin, body.Bottom() - 6.5 * body.lineHeight) << w.text << " on page " << w.page;
    if (w.yMin < body.top + body.lineHeight) ++atTop;
  }
  EXPECT_EQ(headings, 30);
  EXPECT_GT(atTop, 1);  // some headings had to go to the next page
}

TEST(ReportPdfTest, FooterFieldsPrintThePageNumberAndUnknownNames) {
  ReportOptions options = Options(ReportFormat::Normal, false, false);
  options.footer = "Page {Page} of {pages}";
  options.header = "{NAME}'s discs";
  Printed p;
  Print(p, SampleDiscs(), options);
  ASSERT_EQ(p.outcome.status, kPrintDone);
  ASSERT_GE(PdfPages(p.pdf), 2);
  for (int page = 1; page <= PdfPages(p.pdf); ++page) {
    const std::string text = PdfText(p.pdf, page);
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of ##UNKNOWN##"), std::string::npos) << page;
    EXPECT_NE(text.find("Ann Smith's discs"), std::string::npos) << page;
  }
}

TEST(ReportPdfTest, AnOverWideWordBreaksInsideItsColumn) {
  const std::string word(400, 'W');
  for (const bool two : {false, true}) {
    SCOPED_TRACE(two);
    ReportRecords records = MakeDiscs({{"Wide Words", "Ann", "rock", 600, 2}});
    records[0]->ExtendedData = "Liner: " + word + " end";
    Printed p;
    Print(p, std::move(records), Options(two ? ReportFormat::DetailedTwoColumns : ReportFormat::Detailed, false, false));
    ASSERT_EQ(p.outcome.status, kPrintDone);
    PdfPageSize size{};
    const std::vector<PdfWord> words = PdfWords(p.pdf, &size);
    // Column edges in points: 4% to 96% of the left (or only) column.
    const double margin = PdfSetup{}.printerMarginMm / 25.4 * 72, dx = 72.0;
    const double usable = size.width - 2 * margin - dx;  // less the report's side margins of Dx/2
    const double column = two ? usable / 2 - dx / 6 : usable;
    const double right = margin + dx / 2 + column * 0.96;
    std::string joined;
    for (const PdfWord& w : words)
      if (w.text.find_first_not_of('W') == std::string::npos) {
        EXPECT_LE(w.xMax, right + 0.5);
        joined += w.text;
      }
    EXPECT_EQ(joined, word);
  }
}

TEST(ReportPdfTest, TenThousandDiscsMakeEveryPageWithItsNumber) {
  std::vector<DiscSpec> specs;
  char title[32];
  for (int i = 0; i < 10000; ++i) {
    std::snprintf(title, sizeof title, "Disc%05d", i);
    specs.push_back({title, "Artist " + std::to_string(i % 97), i % 13 ? "rock" : "", 100 + i % 4000, 1 + i % 20});
  }
  Printed p;
  Print(p, MakeDiscs(specs), Options(ReportFormat::List, false, false));
  ASSERT_EQ(p.outcome.status, kPrintDone);
  const int pages = PdfPages(p.pdf);
  EXPECT_EQ(pages, p.outcome.pages);
  // Every disc once, in order; every page but the last full: its heading row, then discs.
  const int perPage = A4Body(false).linesPerColumn - 1;
  std::vector<int> perPageCount(static_cast<std::size_t>(pages) + 1, 0);
  int next = 0;
  for (const PdfWord& w : PdfWords(p.pdf)) {
    if (w.text.size() != 9 || w.text.rfind("Disc", 0) != 0) continue;
    EXPECT_EQ(std::stoi(w.text.substr(4)), next) << "on page " << w.page;
    ++next;
    ++perPageCount[static_cast<std::size_t>(w.page)];
  }
  EXPECT_EQ(next, 10000);
  int lastWithDiscs = pages;
  while (lastWithDiscs > 1 && perPageCount[static_cast<std::size_t>(lastWithDiscs)] == 0) --lastWithDiscs;
  EXPECT_GE(lastWithDiscs, pages - 1);  // at most the grand total goes on a page of its own
  for (int page = 1; page < lastWithDiscs; ++page)
    EXPECT_EQ(perPageCount[static_cast<std::size_t>(page)], perPage) << page;
  const std::string text = PdfText(p.pdf);
  std::size_t from = 0;
  for (int page = 1; page <= pages; ++page) {
    const std::size_t at = text.find("Printed using Corvane KV-CDPlayer - Page " + std::to_string(page) + "\n", from);
    ASSERT_NE(at, std::string::npos) << page;
    from = at;
  }
  EXPECT_NE(PdfText(p.pdf, pages).find("Total: 10000 discs"), std::string::npos);
}

TEST(ReportPdfTest, CancelLeavesNoFileAndKeepsAnOldOne) {
  std::vector<DiscSpec> specs;
  for (int i = 0; i < 10000; ++i) specs.push_back({"Disc " + std::to_string(i), "Artist", "rock", 100, 1});
  const ReportRecords records = MakeDiscs(specs);
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    test::ScratchDir dir;
    const std::filesystem::path pdf = dir / "report.pdf";
    if (existing) test::WriteFile(pdf, "old report");
    platform::WorkerBlock block;
    platform::WorkerThread worker;
    PrintOutcome outcome;
    worker.Start(block, [&](platform::WorkerBlock& b) {
      outcome = PrintReportToPdf(pdf, records, Options(ReportFormat::List, false, false), kFields, PdfSetup{}, b);
    });
    // Cancel once the job is well into its pages.
    while (block.progress.load() < 2000 && !block.done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    block.cancel = true;
    worker.Join();
    EXPECT_EQ(outcome.status, kPrintCancelled);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, existing ? std::vector<std::string>{"report.pdf"} : std::vector<std::string>{});
    if (existing) {
      EXPECT_EQ(test::ReadFile(pdf), "old report");
    }
  }
}

TEST(ReportPdfTest, AnUnwritableFolderFailsCleanly) {
  platform::WorkerBlock block;
  const PrintOutcome outcome = PrintReportToPdf("/nonexistent-folder/report.pdf", SampleDiscs(),
                                                ReportOptions{}, kFields, PdfSetup{}, block);
  EXPECT_EQ(outcome.status, kPrintFailed);
  EXPECT_EQ(block.result.load(), kPrintFailed);
}

}  // namespace
}  // namespace kv::report
