// Group breaks: headings in sort order, totals, the grand total, and the rules that keep a heading
// out of the last six lines of a column and a total out of the last two.

#include <gtest/gtest.h>

#include "tests/report/print_fixture.h"

namespace kv::report {
namespace {

using namespace testing;

std::vector<std::string> Headings(const FakePainter& painter, bool twoColumns) {
  std::vector<std::string> names;
  for (const DrawnText& t : painter.InFont(FontSpec{twoColumns ? 12 : 14, true}))
    if (t.text.rfind("Total: ", 0) != 0) names.push_back(t.text);
  return names;
}

std::vector<const DrawnText*> Totals(const FakePainter& painter) {
  std::vector<const DrawnText*> totals;
  for (const DrawnText& t : painter.texts)
    if (t.text.rfind("Total \"", 0) == 0) totals.push_back(&t);
  return totals;
}

TEST(GroupRulesTest, CategoryGroupsPrintInSortOrderWithUnknownCategoryFirst) {
  ReportRecords records = MakeDiscs({{"Zeta", "Ann", "rock", 100, 1},
                                     {"Alpha", "Bob", "", 100, 1},
                                     {"Mid", "Cy", "Jazz", 100, 1},
                                     {"Beta", "Dee", "blues", 100, 1},
                                     {"Alpha", "Eve", "Rock", 100, 1}});
  const ReportOptions options = Options(ReportFormat::Normal, true, false);
  SortReportRecords(records, options);
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, records, options).status, kPrintDone);
  EXPECT_EQ(Headings(painter, false),
            (std::vector<std::string>{"Unknown Category", "blues", "Jazz", "Rock"}));
  std::vector<std::string> totals;
  for (const DrawnText* t : Totals(painter)) totals.push_back(t->text);
  EXPECT_EQ(totals, (std::vector<std::string>{"Total \"Unknown Category\": 1 discs", "Total \"blues\": 1 discs",
                                              "Total \"Jazz\": 1 discs", "Total \"Rock\": 2 discs"}));
  // "Alpha" before "Zeta" in the rock group, whatever the case of the category.
  const auto alpha = painter.Find("Alpha"), zeta = painter.Find("Zeta");
  ASSERT_EQ(alpha.size(), 2u);
  ASSERT_EQ(zeta.size(), 1u);
  EXPECT_LT(alpha[1].box.top, zeta[0].box.top);
  ASSERT_EQ(painter.Find("Total: 5 discs").size(), 1u);
}

TEST(GroupRulesTest, GroupingByBothShowsOnlyCategoryHeadingsAndKeepsTheArtistColumn) {
  ReportRecords records = MakeDiscs({{"T1", "Zed", "rock", 100, 1}, {"T2", "Abe", "rock", 100, 1},
                                     {"T3", "Kim", "jazz", 100, 1}});
  const ReportOptions options = Options(ReportFormat::List, true, true);
  SortReportRecords(records, options);
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, records, options).status, kPrintDone);
  EXPECT_EQ(Headings(painter, false), (std::vector<std::string>{"jazz", "rock"}));
  EXPECT_EQ(painter.Find("Artist").size(), 2u);  // one heading row per group
  EXPECT_TRUE(painter.Find("Category").empty());
  // Within rock, artist order: Abe before Zed.
  EXPECT_LT(painter.Find("Abe")[0].box.top, painter.Find("Zed")[0].box.top);
}

TEST(GroupRulesTest, ArtistGroupingAloneHeadsGroupsByArtist) {
  ReportRecords records =
      MakeDiscs({{"T1", "Zed", "rock", 100, 1}, {"T2", "", "rock", 100, 1}, {"T3", "zed", "jazz", 100, 1}});
  const ReportOptions options = Options(ReportFormat::List, false, true);
  SortReportRecords(records, options);
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, records, options).status, kPrintDone);
  EXPECT_EQ(Headings(painter, false), (std::vector<std::string>{"Unknown Artist", "Zed"}));
  ASSERT_EQ(painter.Find("Total \"Zed\": 2 discs").size(), 1u);
}

// One column with header and footer: 60 lines a column. The first group's heading is on line 0,
// its heading row on line 2 and its discs from line 3.
struct MoveCase {
  int firstGroup;
  int totalPage, totalLine;
  int headingPage, headingLine;
};

TEST(GroupRulesTest, HeadingsKeepOutOfTheLastSixLinesAndTotalsOutOfTheLastTwo) {
  const MoveCase cases[] = {
      {48, 1, 52, 1, 53},  // the heading fits with six lines after it
      {49, 1, 53, 2, 0},   // it would start in the last six: the column breaks
      {53, 1, 57, 2, 0},   // the total takes the third line from the bottom
      {54, 2, 1, 2, 2},    // the total would be in the last two: it moves too
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.firstGroup);
    std::vector<DiscSpec> specs;
    AddGroup(specs, "A", c.firstGroup);
    AddGroup(specs, "B", 1);
    FakePainter painter;
    ASSERT_EQ(PrintOn(painter, MakeDiscs(specs), Options(ReportFormat::List, true, false)).status, kPrintDone);
    const auto total = painter.Find("Total \"A\": " + std::to_string(c.firstGroup) + " discs");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0].page, c.totalPage);
    EXPECT_EQ(LineOf(total[0].box.top + 50, 100), c.totalLine);  // drawn half a line up
    const auto heading = painter.Find("B");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0].page, c.headingPage);
    EXPECT_EQ(LineOf(heading[0].box.top + 12, 100), c.headingLine);  // the band starts Dy/50 up
  }
}

TEST(GroupRulesTest, NoHeadingOrTotalEverLandsAtTheFootOfAColumn) {
  struct Layout {
    ReportFormat format;
    int lineHeight, linesPerColumn;
  } layouts[] = {{ReportFormat::List, 100, 60},
                 {ReportFormat::ListTwoColumns, 75, 80},
                 {ReportFormat::Normal, 100, 60},
                 {ReportFormat::NormalTwoColumns, 75, 80}};
  std::vector<DiscSpec> specs;
  for (int g = 0; g < 40; ++g) AddGroup(specs, "G" + std::to_string(100 + g), 1 + (g * 7) % 13);
  for (const Layout& l : layouts) {
    SCOPED_TRACE(static_cast<int>(l.format));
    FakePainter painter;
    ASSERT_EQ(PrintOn(painter, MakeDiscs(specs), Options(l.format, true, false)).status, kPrintDone);
    int headings = 0, moved = 0;
    for (const DrawnFill& band : painter.fills) {
      if (band.color != kHeadingBand) continue;
      ++headings;
      const int line = LineOf(band.box.top + 12, l.lineHeight);
      EXPECT_TRUE(line == 0 || line <= l.linesPerColumn - 7) << "heading on line " << line;
      if (line == 0) ++moved;
    }
    EXPECT_EQ(headings, 40);
    EXPECT_GT(moved, 1);  // the rules were put to work
    for (const DrawnText* total : Totals(painter)) {
      const int line = LineOf(total->box.top + l.lineHeight / 2, l.lineHeight);
      EXPECT_LE(line, l.linesPerColumn - 3) << total->text;
    }
  }
}

TEST(GroupRulesTest, ColumnsShorterThanAHeadingNeedStillEnd) {
  // Without header and footer the body starts at 200 and ends 150 above the page's foot: 4 lines
  // and 1 line (one column). The rules can never be met; a heading takes a new column once, never
  // an endless run of them.
  for (const int height : {750, 400}) {
    for (const ReportFormat format : {ReportFormat::List, ReportFormat::Normal, ReportFormat::DetailedTwoColumns}) {
      SCOPED_TRACE(::testing::Message() << height << " " << static_cast<int>(format));
      std::vector<DiscSpec> specs;
      for (const char* g : {"a", "b", "c", "d", "e"}) AddGroup(specs, g, 2);
      FakePainter painter;
      painter.metrics.height = height;
      ReportOptions options = Options(format, true, false);
      options.headerFooter = false;
      const PrintOutcome outcome = PrintOn(painter, MakeDiscs(specs), options);
      ASSERT_EQ(outcome.status, kPrintDone);
      EXPECT_EQ(painter.Find("Total: 10 discs").size(), 1u);
      // With four lines, every page carries something of the body: no column was broken off
      // empty. (With one line, the heading's two line advances leave a blank page by design.)
      if (height != 750) continue;
      std::vector<bool> used(static_cast<std::size_t>(painter.pages) + 1, false);
      for (const DrawnText& t : painter.texts) used[static_cast<std::size_t>(t.page)] = true;
      for (const DrawnFill& f : painter.fills) used[static_cast<std::size_t>(f.page)] = true;
      for (int p = 1; p <= painter.pages; ++p) EXPECT_TRUE(used[static_cast<std::size_t>(p)]) << "page " << p;
    }
  }
}

TEST(GroupRulesTest, UngroupedReportsHaveOnlyTheGrandTotal) {
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, MakeDiscs({{"A", "x", "rock", 1, 1}, {"B", "y", "jazz", 1, 1}}),
                    Options(ReportFormat::Normal, false, false))
                .status,
            kPrintDone);
  EXPECT_EQ(painter.fills.size(), 2u);  // the two title bars, no heading band
  EXPECT_TRUE(Totals(painter).empty());
  const auto grand = painter.Find("Total: 2 discs");
  ASSERT_EQ(grand.size(), 1u);
  EXPECT_EQ(grand[0].font, (FontSpec{14, true}));
  EXPECT_EQ(grand[0].h, HAlign::Right);
  EXPECT_EQ(grand[0].box.right, 4500 - 15);  // narrowed by Dx/40
}

}  // namespace
}  // namespace kv::report
