// The page engine on a fake painter: margins, columns, line advance, column and page breaks,
// header and footer, and the stop on a failed page or a cancel.

#include <gtest/gtest.h>

#include "player/report/report_page.h"
#include "tests/report/fake_painter.h"

namespace kv::report {
namespace {

using testing::FakePainter;

// `print` switches the header, sub-header and footer on; both the sub-header and the footer
// contain the page field.
PageTexts Texts(bool print) {
  return PageTexts{print, "Head", "Sub {PAGE}", "Page {PAGE}", FieldValues{"06/15/2003", "01:30:04 PM", "Ann"}};
}

// The fake page: 4800 x 6600 pixels at 600 dpi.
struct GeometryCase {
  bool twoColumns, headerFooter;
  int linesPerColumn;
  Rect firstLine, rightFirstLine;  // rightFirstLine unused with one column
};

// With the header and footer, the body runs from 400 to 6600 - 200: 6000 / 100 gives 60 lines.
// Without them it runs from 200 to 6450, and 6250 / 100 gives 62. Lines of 75 give 80 and 83.
TEST(ReportPageTest, MarginsColumnsAndLinesFollowTheResolution) {
  const GeometryCase cases[] = {
      // top 400, bottom 200, sides 300; line 100
      {false, true, 60, {300, 400, 4500, 500}, {}},
      // top 200, bottom 150, sides 200
      {false, false, 62, {200, 200, 4600, 300}, {}},
      // line 75; usable width 4200: left column to 300 + 2100 - 100, the right one 2200 further
      {true, true, 80, {300, 400, 2300, 475}, {2500, 400, 4500, 475}},
      {true, false, 83, {200, 200, 2300, 275}, {2500, 200, 4600, 275}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "two columns " << c.twoColumns << ", header " << c.headerFooter);
    FakePainter painter;
    ReportPage page(painter, c.twoColumns, Texts(c.headerFooter));
    ASSERT_TRUE(page.Begin("doc"));
    EXPECT_EQ(page.LinesPerColumn(), c.linesPerColumn);
    EXPECT_EQ(page.Line(), c.firstLine);
    EXPECT_TRUE(page.TopOfColumn());
    page.Advance();
    // Each Advance moves the line down by exactly one line height.
    EXPECT_EQ(page.Line(), c.firstLine.Moved(0, c.firstLine.Height()));
    EXPECT_FALSE(page.TopOfColumn());
    // The last of these advances leaves the final line of the column, so a new column or a new
    // page begins.
    for (int i = 1; i < c.linesPerColumn; ++i) page.Advance();
    EXPECT_TRUE(page.TopOfColumn());
    if (c.twoColumns) {
      EXPECT_EQ(page.PageNumber(), 1);
      EXPECT_TRUE(page.InRightColumn());
      EXPECT_EQ(page.Line(), c.rightFirstLine);
      for (int i = 0; i < c.linesPerColumn; ++i) page.Advance();
    }
    // After the last line of the last column, page 2 starts back in the left column at the first
    // line.
    EXPECT_EQ(page.PageNumber(), 2);
    EXPECT_FALSE(page.InRightColumn());
    EXPECT_EQ(page.Line(), c.firstLine);
    // Page 1 was ended when page 2 started.
    EXPECT_EQ(painter.pagesEnded, 1);
  }
}

TEST(ReportPageTest, RemainingLinesCountTheLinesAfterTheCurrentOne) {
  FakePainter painter;
  ReportPage page(painter, false, Texts(true));
  ASSERT_TRUE(page.Begin("doc"));
  EXPECT_EQ(page.RemainingLines(), 59);
  for (int i = 0; i < 59; ++i) page.Advance();
  // The 59th advance lands on the last line; it does not break the column.
  EXPECT_EQ(page.LineNumber(), 59);
  EXPECT_EQ(page.RemainingLines(), 0);
}

TEST(ReportPageTest, BreakColumnFillsTheRightColumnBeforeANewPage) {
  FakePainter painter;
  ReportPage page(painter, true, Texts(true));
  ASSERT_TRUE(page.Begin("doc"));
  // An advance first, so the break starts from a line below the top.
  page.Advance();
  page.BreakColumn();
  EXPECT_EQ(page.PageNumber(), 1);
  EXPECT_TRUE(page.InRightColumn());
  EXPECT_EQ(page.LineNumber(), 0);
  // A break in the right column starts a new page.
  page.BreakColumn();
  EXPECT_EQ(page.PageNumber(), 2);
  EXPECT_FALSE(page.InRightColumn());
  EXPECT_EQ(painter.pages, 2);
}

TEST(ReportPageTest, HeaderSubHeaderAndFooterOnEveryPageWithItsNumber) {
  FakePainter painter;
  ReportPage page(painter, false, Texts(true));
  ASSERT_TRUE(page.Begin("doc"));
  // Two breaks in a single column give three pages.
  page.BreakColumn();
  page.BreakColumn();
  ASSERT_TRUE(page.Finish());
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    const auto footer = painter.Find("Page " + std::to_string(p));
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].page, p);
    // Centred at the bottom of the band below the bottom margin, Dx/6 in from each side.
    EXPECT_EQ(footer[0].box, (Rect{100, 6400, 4700, 6600}));
    EXPECT_EQ(footer[0].h, HAlign::Center);
    EXPECT_EQ(footer[0].v, VAlign::Bottom);
    EXPECT_EQ(footer[0].font, (FontSpec{10, false}));
    const auto sub = painter.Find("Sub " + std::to_string(p));
    ASSERT_EQ(sub.size(), 1u);
    // Dy/4 = 150, so the 200-pixel band runs from 150 to 350.
    EXPECT_EQ(sub[0].box, (Rect{0, 150, 4800, 350}));  // the header band moved down by Dy/4
  }
  const auto header = painter.Find("Head");
  ASSERT_EQ(header.size(), 3u);
  // Half the 400-pixel top margin is 200.
  EXPECT_EQ(header[0].box, (Rect{0, 0, 4800, 200}));  // page top to half the top margin
  EXPECT_EQ(header[0].font, (FontSpec{16, true}));
  EXPECT_EQ(header[0].v, VAlign::Top);
  // Finish ended the document on the painter.
  EXPECT_TRUE(painter.ended);
}

TEST(ReportPageTest, WithoutHeaderAndFooterNothingIsDrawnAroundTheBody) {
  FakePainter painter;
  ReportPage page(painter, false, Texts(false));
  ASSERT_TRUE(page.Begin("doc"));
  page.BreakColumn();
  ASSERT_TRUE(page.Finish());
  // No body was drawn either, so the painter received no text at all.
  EXPECT_TRUE(painter.texts.empty());
}

TEST(ReportPageTest, BodyFontsDependOnTheColumns) {
  struct Case {
    FontRole role;
    FontSpec one, two;
  } cases[] = {
      {FontRole::Text, {10, false}, {7, false}},   {FontRole::Label, {10, true}, {7, true}},
      {FontRole::Small, {8, false}, {6, false}},   {FontRole::Title, {12, true}, {10, true}},
      {FontRole::Heading, {14, true}, {12, true}},
  };
  FakePainter painter;
  // Fonts come from the column count alone; neither page was begun.
  ReportPage one(painter, false, Texts(false)), two(painter, true, Texts(false));
  for (const Case& c : cases) {
    EXPECT_EQ(one.Font(c.role), c.one);
    EXPECT_EQ(two.Font(c.role), c.two);
  }
}

TEST(ReportPageTest, LabelWidthsAreMillimetresWiderInOneColumn) {
  FakePainter painter;
  ReportPage one(painter, false, Texts(true)), two(painter, true, Texts(true));
  ASSERT_TRUE(one.Begin("a"));
  ASSERT_TRUE(two.Begin("b"));
  // 600 * 100 / 254 = 236 pixels a centimetre.
  EXPECT_EQ(two.LabelWidth(14), 330);
  EXPECT_EQ(two.LabelWidth(12), 283);
  EXPECT_EQ(one.LabelWidth(14), 396);
  EXPECT_EQ(one.LabelWidth(12), 339);
}

TEST(ReportPageTest, SpanTakesPercentagesOfTheBox) {
  const Rect line{300, 400, 4500, 500};
  // The span is 4200 wide: 40% is 1680, so the right edge is 300 + 1680 = 1980; 88% is 3696, so
  // the left edge is 300 + 3696 = 3996.
  EXPECT_EQ(ReportPage::Span(line, 0, 40), (Rect{300, 400, 1980, 500}));
  EXPECT_EQ(ReportPage::Span(line, 88, 100), (Rect{3996, 400, 4500, 500}));
}

TEST(ReportPageTest, CellsAreCutToTheirWidth) {
  FakePainter painter;
  ReportPage page(painter, false, Texts(false));
  ASSERT_TRUE(page.Begin("doc"));
  // 10 points at 600 dpi: 83 pixels; five bytes take 207.
  page.DrawCell(Rect{0, 0, 207, 100}, "abcdefghij", FontRole::Text);
  ASSERT_EQ(painter.texts.size(), 1u);
  EXPECT_EQ(painter.texts[0].text, "abcde");
  // Cells are centred vertically.
  EXPECT_EQ(painter.texts[0].v, VAlign::Center);
}

TEST(ReportPageTest, APageTooShortForALineStillHoldsOne) {
  FakePainter painter;
  // 650 - 400 - 200 leaves 50 pixels, less than one 100-pixel line.
  painter.metrics = PageMetrics{4800, 650, 600, 600};  // less than the margins
  ReportPage page(painter, false, Texts(true));
  ASSERT_TRUE(page.Begin("doc"));
  EXPECT_EQ(page.LinesPerColumn(), 1);
  page.Advance();
  // Advancing from that single line starts page 2.
  EXPECT_EQ(page.PageNumber(), 2);
}

TEST(ReportPageTest, AFailedPageStartStopsEverything) {
  FakePainter painter;
  // Page 1 starts normally; the start of page 2 fails.
  painter.failStartPage = 2;
  ReportPage page(painter, false, Texts(true));
  ASSERT_TRUE(page.Begin("doc"));
  page.BreakColumn();
  // In one column a column break needs a new page, and that page's start fails.
  EXPECT_EQ(page.Stopped(), StopReason::Failed);
  const std::size_t drawn = painter.texts.size();
  page.Advance();
  page.DrawCell(Rect{0, 0, 1000, 100}, "late", FontRole::Text);
  // After the stop, neither advances nor cells draw anything.
  EXPECT_EQ(painter.texts.size(), drawn);
  EXPECT_FALSE(page.Finish());
  // After the failure, Finish reports false and never ends the document.
  EXPECT_FALSE(painter.ended);
}

TEST(ReportPageTest, ACancelIsSeenAtTheNextPageBoundary) {
  FakePainter painter;
  std::atomic<bool> cancel{false};
  ReportPage page(painter, false, Texts(true), &cancel);
  ASSERT_TRUE(page.Begin("doc"));
  cancel = true;
  // The cancel flag is read only when a page ends, not on each line.
  page.Advance();  // inside the page: goes on
  EXPECT_EQ(page.Stopped(), StopReason::None);
  page.BreakColumn();
  EXPECT_EQ(page.Stopped(), StopReason::Cancelled);
  // The break saw the cancel and started no second page.
  EXPECT_EQ(painter.pages, 1);
}

}  // namespace
}  // namespace kv::report
