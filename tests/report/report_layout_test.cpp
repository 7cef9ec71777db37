// The six layouts on the fake page (one column: lines of 100 from y 400, x 300 to 4500; two
// columns: lines of 75, columns 300-2300 and 2500-4500).

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "player/report/report_cells.h"
#include "tests/report/print_fixture.h"

namespace kv::report {
namespace {

using namespace testing;

// Looks up the one drawn text with exactly this string and fails the test when there are none or
// several. With none it returns a shared default-constructed DrawnText so callers can still read
// its fields; with several it returns the first one in drawing order.
const DrawnText& Only(const FakePainter& painter, const std::string& text) {
  static const DrawnText none{};
  const auto found = painter.Find(text);
  EXPECT_EQ(found.size(), 1u) << text;
  return found.empty() ? none : *std::find_if(painter.texts.begin(), painter.texts.end(),
                                              [&](const DrawnText& t) { return t.text == text; });
}

// Long lasts 3725 s, shown as 1:02:05, and Short's 125 s becomes " 2:05" with a leading space in
// the same Time column. None has no length, so its time is "Unknown", while its track count of 0
// is still drawn in black.
TEST(ListLayoutTest, RowsShowDurationsAndUnknownsInGrey) {
  FakePainter painter;
  const ReportRecords records =
      MakeDiscs({{"Long", "Ann", "rock", 3725, 12}, {"Short", "Bob", "", 125, 3}, {"None", "Cy", "jazz", 0, 0}});
  ASSERT_EQ(PrintOn(painter, records, Options(ReportFormat::List, false, false)).status, kPrintDone);
  // Heading row on line 0, the discs on lines 1 to 3.
  const DrawnText& heading = Only(painter, "Disc Title");
  EXPECT_EQ(heading.box, (Rect{300, 400, 1980, 500}));
  EXPECT_EQ(heading.font, (FontSpec{10, true}));
  // Expected text, box and colour of each row's cells. Each row sits one 100-pixel line below the
  // previous one, and neighbouring columns are 42 pixels apart (1980 to 2022, 2946 to 2988, and so
  // on).
  struct Cell {
    const char* text;
    Rect box;
    Rgb color;
  } cells[] = {
      {"Long", {300, 500, 1980, 600}, kBlack},
      {"Ann", {2022, 500, 2946, 600}, kBlack},
      {"rock", {2988, 500, 3576, 600}, kBlack},
      {"12", {3618, 500, 3954, 600}, kBlack},
      {"1:02:05", {3996, 500, 4500, 600}, kBlack},
      {" 2:05", {3996, 600, 4500, 700}, kBlack},
      {"0", {3618, 700, 3954, 800}, kBlack},
  };
  for (const Cell& c : cells) {
    const DrawnText& t = Only(painter, c.text);
    EXPECT_EQ(t.box, c.box) << c.text;
    EXPECT_EQ(t.color, c.color) << c.text;
    EXPECT_EQ(t.font, (FontSpec{10, false})) << c.text;
  }
  const auto unknown = painter.Find("Unknown");
  ASSERT_EQ(unknown.size(), 2u);
  EXPECT_EQ(unknown[0].box, (Rect{2988, 600, 3576, 700}));  // Short's category
  EXPECT_EQ(unknown[1].box, (Rect{3996, 700, 4500, 800}));  // None's time
  for (const DrawnText& u : unknown) EXPECT_EQ(u.color, kUnknownGrey);
  // Each heading underlined Dy/75 above the cell's foot, pen Dy/100, one pixel past the cell.
  ASSERT_EQ(painter.lines.size(), 5u);
  EXPECT_EQ(painter.lines[0].x1, 300);
  EXPECT_EQ(painter.lines[0].x2, 1981);
  EXPECT_EQ(painter.lines[0].y1, 492);
  EXPECT_EQ(painter.lines[0].pen, 6);
}

// Grouping by category removes the Category column and widens Artist, which ends at 2358 instead
// of 2022. Grouping by artist alone removes Artist instead, moving Category to 2862 and Trks to
// 3492. With both flags set, the headings equal the category-only case. Time always starts at
// 3996.
TEST(ListLayoutTest, ColumnsFollowTheGrouping) {
  struct Case {
    bool category, artist;
    std::vector<std::pair<std::string, int>> headings;  // label and its left edge
  } cases[] = {
      {false, false, {{"Disc Title", 300}, {"Artist", 2022}, {"Category", 2988}, {"Trks", 3618}, {"Time", 3996}}},
      {true, false, {{"Disc Title", 300}, {"Artist", 2358}, {"Trks", 3618}, {"Time", 3996}}},
      {true, true, {{"Disc Title", 300}, {"Artist", 2358}, {"Trks", 3618}, {"Time", 3996}}},
      {false, true, {{"Disc Title", 300}, {"Category", 2862}, {"Trks", 3492}, {"Time", 3996}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.category << c.artist);
    FakePainter painter;
    ASSERT_EQ(PrintOn(painter, MakeDiscs({{"T", "A", "rock", 60, 1}}), Options(ReportFormat::List, c.category, c.artist))
                  .status,
              kPrintDone);
    std::vector<std::pair<std::string, int>> drawn;
    // Only texts in bold 10-point are collected, so each expected list also asserts that nothing
    // but the heading row uses that font.
    for (const DrawnText& t : painter.InFont(FontSpec{10, true})) drawn.emplace_back(t.text, t.box.left);
    EXPECT_EQ(drawn, c.headings);
  }
}

TEST(ListLayoutTest, EveryColumnStartsWithTheHeadingRow) {
  std::vector<DiscSpec> specs;
  // With 170 discs, the first column takes discs 0 to 78 and the right column takes 79 to 157.
  // Page 2 opens with a new heading row, followed by disc 158.
  for (int i = 0; i < 170; ++i) specs.push_back({"Disc " + std::to_string(i), "A", "rock", 60, 1});
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, MakeDiscs(specs), Options(ReportFormat::ListTwoColumns, false, false)).status,
            kPrintDone);
  // 80 lines a column: the heading row and 79 discs; the right column fills before page 2.
  const auto headings = painter.Find("Disc Title");
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_EQ(headings[0].box.left, 300);
  EXPECT_EQ(headings[1].page, 1);
  EXPECT_EQ(headings[1].box.left, 2500);
  EXPECT_EQ(headings[2].page, 2);
  EXPECT_EQ(Only(painter, "Disc 78").page, 1);
  EXPECT_EQ(Only(painter, "Disc 79").box.left, 2500);
  EXPECT_EQ(Only(painter, "Disc 158").page, 2);
  EXPECT_EQ(Only(painter, "Disc 158").box.top, 475);
  // The title cell ends at 40% of the 2000-pixel column, which is x 1100.
  EXPECT_EQ(Only(painter, "Disc 158").box.right, 300 + 2000 * 40 / 100);
}

// Replaces the disc's tracks with one track per pair, setting only the title and the length in
// seconds. It returns the same disc so it can be applied to records[0] in place or chained.
db::CDisqueObject& WithTracks(db::CDisqueObject& disc, std::vector<std::pair<std::string, int>> tracks) {
  disc.Tracks.clear();
  for (auto& [title, seconds] : tracks) {
    db::CTrackObject t;
    t.Title = title;
    t.LengthSeconds = seconds;
    disc.Tracks.push_back(t);
  }
  return disc;
}

TEST(NormalLayoutTest, TitleFieldsAndTracksInTwoHalves) {
  ReportRecords records = MakeDiscs({{"The Disc", "Ann", "rock", 1500, 0}});
  WithTracks(*records[0], {{"One", 61}, {"", 62}, {"Three", 0}, {"Four", 64}, {"Five", 3700}});
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, records, Options(ReportFormat::Normal, false, false)).status, kPrintDone);
  // At the top of the column the title goes one line down, then Dy/20 up.
  const DrawnText& title = Only(painter, "The Disc");
  // 400 + 100 - 600/20 = 470.
  EXPECT_EQ(title.box, (Rect{300, 470, 4500, 570}));
  EXPECT_EQ(title.font, (FontSpec{12, true}));
  ASSERT_EQ(painter.fills.size(), 1u);
  // The title bar is a 12-pixel strip along the foot of the title's box, from 558 to 570.
  EXPECT_EQ(painter.fills[0].box, (Rect{300, 558, 4500, 570}));
  EXPECT_EQ(painter.fills[0].color, kTitleBar);
  // Labels at 4% and 75%; values after 14 and 12 millimetres.
  EXPECT_EQ(Only(painter, "Artist:").box.left, 468);
  EXPECT_EQ(Only(painter, "Ann").box, (Rect{864, 600, 3366, 700}));
  EXPECT_EQ(Only(painter, "Time:").box.left, 3450);
  EXPECT_EQ(Only(painter, "25:00").box.left, 3789);
  EXPECT_EQ(Only(painter, "rock").box.top, 700);
  const DrawnText& year = Only(painter, "Unknown");
  EXPECT_EQ(year.box.top, 700);
  EXPECT_EQ(year.color, kUnknownGrey);
  EXPECT_EQ(Only(painter, "5 Tracks:").box, (Rect{468, 800, 4500, 900}));
  // Rows of (1, 4), (2, 5), (3): halves of the span from 10%, at 0-48% and 52-100% of it.
  struct Cell {
    const char* text;
    int left, top;
  } cells[] = {{"1", 720, 900},        {"One", 870, 900},     {"4", 2685, 900},   {"Four", 2835, 900},
               {"2", 720, 1000},       {"Track 2", 870, 1000}, {"5", 2685, 1000}, {"Five", 2835, 1000},
               {"3", 720, 1100},       {"Three", 870, 1100}};
  for (const Cell& c : cells) {
    const auto found = painter.Find(c.text);
    ASSERT_FALSE(found.empty()) << c.text;
    EXPECT_EQ(found.back().box.left, c.left) << c.text;
    EXPECT_EQ(found.back().box.top, c.top) << c.text;
  }
  // Durations right-aligned in the last Dx/2 of each half; the title ends Dx/40 before.
  const DrawnText& one = Only(painter, " 1:01");
  // With Dx at 600, the duration cell is 300 wide and ends at the first half's edge, 2534. "One"
  // ends 15 pixels before the cell, at 2219. 61 s prints as " 1:01", and 3700 s prints as
  // "1:01:40", which ends at the second half's right edge, 4500.
  EXPECT_EQ(one.box, (Rect{2234, 900, 2534, 1000}));
  EXPECT_EQ(one.h, HAlign::Right);
  EXPECT_EQ(Only(painter, "One").box.right, 2234 - 15);
  EXPECT_EQ(Only(painter, "1:01:40").box.right, 4500);
  // Collects every text on row 1100; only the number and the title may be there.
  std::vector<std::string> third;  // no duration for a length of 0
  for (const DrawnText& t : painter.texts)
    if (t.box.top == 1100) third.push_back(t.text);
  EXPECT_EQ(third, (std::vector<std::string>{"3", "Three"}));
  // A blank line (1300), then the grand total a line further, lowered by half a line.
  EXPECT_EQ(Only(painter, "Total: 1 discs").box.top, 1400 + 50);
}

// 14 mm at 600 dpi is about 330 pixels, and times 1.2 that gives 396, just as 12 mm gives 339 in
// the next test. "Category:" needs 9 × 41.5 = 373.5 pixels, so it is drawn whole. Its box still
// takes the full label width, so every value starts at the same x, 864.
TEST(NormalLayoutTest, ValuesStartAtTheLabelWidthWhateverTheLabel) {
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, MakeDiscs({{"T", "Ann", "rock", 60, 1}}), Options(ReportFormat::Normal, false, false))
                .status,
            kPrintDone);
  // 14 mm make 396 pixels here; "Category:" takes 9 bytes of 41.5 in the 10-point label font and
  // its value follows it directly, in line with the artist's.
  EXPECT_EQ(Only(painter, "Category:").box.right, 468 + 396);
  EXPECT_EQ(Only(painter, "rock").box.left, 468 + 396);
  EXPECT_EQ(Only(painter, "Ann").box.left, 468 + 396);
}

TEST(LabelValueTest, ALabelLongerThanItsWidthIsCutAndNothingLeavesTheSpan) {
  // One column, no header: lines from x 200 to 4600; 12 mm make 283 × 1.2 = 339 pixels and a
  // label-font byte 41.5 of them.
  struct Case {
    const char* label;
    const char* value;
    int fromPct, toPct;
    const char* drawnLabel;  // as cut to its width
    Rect labelBox;
    const char* drawnValue;  // null: no room left for it
    Rect valueBox;
  } cases[] = {
      {"Year", "2003", 0, 100, "Year:", {200, 200, 539, 300}, "2003", {539, 200, 4600, 300}},
      {"Disc Copyright", "(c) Ann", 0, 100, "Disc Cop", {200, 200, 539, 300}, "(c) Ann", {539, 200, 4600, 300}},
      {"Time", "", 50, 100, "Time:", {2400, 200, 2739, 300}, "Unknown", {2739, 200, 4600, 300}},
      {"Disc Copyright", "(c) Ann", 95, 100, "Disc ", {4380, 200, 4600, 300}, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakePainter painter;
    ReportPage page(painter, false, PageTexts{false, "", "", "", {}});
    ASSERT_TRUE(page.Begin("doc"));
    // Clearing drops whatever Begin drew, so texts[0] and texts[1] come from LabelValue alone.
    painter.texts.clear();
    LabelValue(page, ReportPage::Span(page.Line(), c.fromPct, c.toPct), c.label, 12, c.value);
    ASSERT_EQ(painter.texts.size(), c.drawnValue ? 2u : 1u);
    EXPECT_EQ(painter.texts[0].text, c.drawnLabel);
    EXPECT_EQ(painter.texts[0].box, c.labelBox);
    if (!c.drawnValue) continue;
    EXPECT_EQ(painter.texts[1].text, c.drawnValue);
    EXPECT_EQ(painter.texts[1].box, c.valueBox);
    EXPECT_EQ(painter.texts[1].color, *c.value ? kBlack : kUnknownGrey);
  }
}

// Fills every field the detailed layout prints. CddbDate and CddbTime use the FAT packing. For the
// date, the year since 1980 starts at bit 9, the month at bit 5, and the day sits in the low five
// bits (23 + 1980 = 2003). For the time, the hour starts at bit 11, the minute at bit 5, and the
// halved seconds sit in the low bits, so 13:30:04 stores 2 there.
db::CDisqueObject& Detailed(db::CDisqueObject& disc) {
  disc.CddbServer = "gnudb";
  disc.CddbDate = (23 << 9) | (6 << 5) | 15;        // 06/15/2003
  disc.CddbTime = (13 << 11) | (30 << 5) | (4 / 2);  // 1:30:04 PM
  disc.CddbId = 0x0C016602;
  // 226530 is 0x374E2, which the advanced info prints as the eight-digit "000374E2".
  disc.InternalId = 226530;
  disc.Year = "2003";
  disc.Copyright = "(c) Ann";
  disc.ExtendedData = "Recorded live.";
  WithTracks(disc, {{"One", 180}, {"Two", 200}});
  // Track one starts at 2 s and lasts 3:00. At 75 frames a second, the offset line reads frame 150
  // and 13500 frames. Track two gets only extended data.
  disc.Tracks[0].StartSec = 2;
  disc.Tracks[0].LengthMin = 3;
  disc.Tracks[0].LengthSec = 0;
  disc.Tracks[1].ExtendedData = "Encore.";
  return disc;
}

std::vector<std::string> TextsOf(const FakePainter& painter) {
  std::vector<std::string> out;
  for (const DrawnText& t : painter.texts) out.push_back(t.text);
  return out;
}

bool Has(const FakePainter& painter, const std::string& text) { return !painter.Find(text).empty(); }

TEST(DetailedLayoutTest, AdvancedInfoAndExtendedDataAreOptional) {
  struct Case {
    bool extended, advanced;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.extended << c.advanced);
    ReportRecords records = MakeDiscs({{"The Disc", "Ann", "rock", 380, 0}});
    Detailed(*records[0]);
    ReportOptions options = Options(ReportFormat::Detailed, false, false);
    options.extendedData = c.extended;
    options.advancedInfo = c.advanced;
    FakePainter painter;
    ASSERT_EQ(PrintOn(painter, records, options).status, kPrintDone);
    EXPECT_TRUE(Has(painter, "gnudb - 06/15/2003 - 01:30:04 PM"));
    EXPECT_TRUE(Has(painter, "(c) Ann"));
    EXPECT_TRUE(Has(painter, "2 Tracks:"));
    EXPECT_EQ(Has(painter, "CDDB ID:"), c.advanced);
    EXPECT_EQ(Has(painter, "0C016602"), c.advanced);
    EXPECT_EQ(Has(painter, "Disc ID:"), c.advanced);
    EXPECT_EQ(Has(painter, "000374E2"), c.advanced);
    EXPECT_EQ(Has(painter, "Offset: frame 150 - Length: 13500 frames"), c.advanced);
    EXPECT_EQ(Has(painter, "Disc Extended Data:"), c.extended);
    EXPECT_EQ(Has(painter, "Recorded live."), c.extended);
    EXPECT_EQ(Has(painter, "Encore."), c.extended);
  }
}

TEST(DetailedLayoutTest, FieldsSitInTwoColumnsAndTracksOnePerLine) {
  ReportRecords records = MakeDiscs({{"The Disc", "Ann", "rock", 380, 0}});
  // Clearing the server turns its value into "Unknown", the only one on the page because every
  // other field is set.
  Detailed(*records[0]).CddbServer.clear();
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, records, Options(ReportFormat::Detailed, false, false)).status, kPrintDone);
  // Left pairs at 4%, right pairs at 62%.
  EXPECT_EQ(Only(painter, "CDDB:").box.left, 468);
  // 62% of the 4200-pixel body is 2604, while the left pairs start at 4%, x 468, on the same line.
  EXPECT_EQ(Only(painter, "CDDB ID:").box.left, 300 + 2604);
  EXPECT_EQ(Only(painter, "CDDB:").box.top, Only(painter, "CDDB ID:").box.top);
  // No server: "Unknown" in grey, after the 14 mm label.
  const DrawnText& unknown = Only(painter, "Unknown");
  EXPECT_EQ(unknown.box.left, 468 + 396);
  EXPECT_EQ(unknown.color, kUnknownGrey);
  // Track lines at 10%, durations in the label font.
  const DrawnText& two = Only(painter, "Two");
  // Tracks start at 10% of the body, x 720, and the title follows 150 pixels after the number.
  EXPECT_EQ(two.box.left, 720 + 150);
  const DrawnText& length = Only(painter, " 3:20");
  EXPECT_EQ(length.font, (FontSpec{10, true}));
  // Track Two lasts 200 s, shown as " 3:20". Its right edge is at 96% of the body, 300 + 4032.
  EXPECT_EQ(length.box.right, 300 + 4032);
  EXPECT_EQ(length.box.top, two.box.top);
  // The offset line lines up with the titles, under its track.
  const DrawnText& offsets = Only(painter, "Offset: frame 150 - Length: 13500 frames");
  EXPECT_EQ(offsets.box.left, Only(painter, "One").box.left);
  EXPECT_EQ(offsets.box.top, Only(painter, "One").box.top + 100);
}

// Play list entries are zero-based track indexes. {2, 0, 2} adds up to 150 + 100 + 150 = 400 s, or
// 6:40. Track index 1 has length 0, so {1} gives "Unknown Time". {9, 0} still counts two entries
// but adds only track 0's 100 s.
TEST(DetailedLayoutTest, CustomPlayListWithItsTotal) {
  struct Case {
    std::vector<std::uint32_t> playList;
    const char* heading;
  } cases[] = {
      {{2, 0, 2}, "Custom Play List (3 Tracks - 6:40):"},
      {{1}, "Custom Play List (1 Tracks - Unknown Time):"},
      {{9, 0}, "Custom Play List (2 Tracks - 1:40):"},  // an entry past the tracks counts for nothing
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    ReportRecords records = MakeDiscs({{"The Disc", "Ann", "rock", 380, 0}});
    WithTracks(*records[0], {{"Song A", 100}, {"", 0}, {"Song C", 150}});
    records[0]->PlayList = c.playList;
    FakePainter painter;
    ASSERT_EQ(PrintOn(painter, records, Options(ReportFormat::Detailed, false, false)).status, kPrintDone);
    if (!c.heading) {
      for (const std::string& t : TextsOf(painter)) EXPECT_EQ(t.find("Custom Play List"), std::string::npos);
      continue;
    }
    const DrawnText& heading = Only(painter, c.heading);
    EXPECT_EQ(heading.font, (FontSpec{10, true}));
    // Entries follow the heading, numbered by position, showing the track they name.
    for (std::size_t k = 0; k < c.playList.size(); ++k) {
      // The k-th entry sits on the (k+1)-th line below the heading, at 100 pixels per line.
      const int top = heading.box.top + 100 * static_cast<int>(k + 1);
      std::vector<std::string> onLine;
      for (const DrawnText& t : painter.texts)
        if (t.box.top == top) onLine.push_back(t.text);
      const std::uint32_t index = c.playList[k];
      // Index 1 has an empty title and 9 is past the tracks, so both print as "Track " followed by
      // the index plus one.
      const std::string title = index == 0 ? "Song A" : index == 2 ? "Song C" : "Track " + std::to_string(index + 1);
      EXPECT_EQ(onLine.at(0), std::to_string(k + 1));
      EXPECT_EQ(onLine.at(1), title);
    }
  }
}

// Joins every drawn piece of `font` that lies in the body, checking that each stays inside its
// column and above the column's foot (two columns with header and footer: foot at 6400).
std::string CheckedPieces(const FakePainter& painter, FontSpec font, int& columnsUsed) {
  std::string joined;
  int lastColumn = -1;
  columnsUsed = 0;
  for (const DrawnText& t : painter.InFont(font)) {
    // A piece belongs to the right column when it starts at x 2500 or beyond; the columns are
    // 300-2300 and 2500-4500.
    const bool right = t.box.left >= 2500;
    const int colLeft = right ? 2500 : 300, colRight = right ? 4500 : 2300;
    EXPECT_GE(t.box.left, colLeft) << t.text;
    EXPECT_LE(t.box.right, colRight) << t.text;
    EXPECT_LE(t.box.bottom, 6400) << t.text;
    // Each byte needs half the font's pixel size. A 6-point font gives 6 × 600 / 72 = 50, so each
    // byte needs at least 25 pixels of the box.
    EXPECT_LE(static_cast<int>(t.text.size()) * (font.points * 600 / 72) / 2, t.box.Width()) << t.text;
    // With two columns per page, page and side combine into one index. columnsUsed counts each
    // change of that index during the scan, so it counts runs of pieces rather than distinct
    // columns.
    const int column = t.page * 2 + (right ? 1 : 0);
    if (column != lastColumn) ++columnsUsed;
    lastColumn = column;
    if (!joined.empty()) joined += ' ';
    joined += t.text;
  }
  return joined;
}

TEST(DetailedLayoutTest, ExtendedDataRunsOnIntoTheNextColumn) {
  std::ostringstream words;
  // The text runs from word0 to word1999, separated by single spaces, and is long enough to
  // overflow a column. The joined pieces must equal it exactly, so no word is lost, doubled or
  // reordered.
  for (int i = 0; i < 2000; ++i) words << (i ? " " : "") << "word" << i;
  ReportRecords records = MakeDiscs({{"The Disc", "Ann", "rock", 380, 1}});
  records[0]->ExtendedData = words.str();
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, records, Options(ReportFormat::DetailedTwoColumns, false, false)).status, kPrintDone);
  int columns = 0;
  EXPECT_EQ(CheckedPieces(painter, FontSpec{6, false}, columns), words.str());
  EXPECT_GE(columns, 2);
  // The first part fills its column: its last line ends within one line of text of the foot.
  const auto pieces = painter.InFont(FontSpec{6, false});
  // firstRight is the first piece in the right column, so the piece just before it is the last
  // line of the left part.
  const auto firstRight = std::find_if(pieces.begin(), pieces.end(), [](const DrawnText& t) { return t.box.left >= 2500; });
  ASSERT_NE(firstRight, pieces.begin());
  ASSERT_NE(firstRight, pieces.end());
  // 6340 is 60 pixels above the foot at 6400.
  EXPECT_GT(std::prev(firstRight)->box.bottom, 6400 - 60);
  // The track list goes on after the text.
  EXPECT_GT(Only(painter, "1 Tracks:").box.top, pieces.back().box.top);
}

TEST(DetailedLayoutTest, AWordWiderThanItsColumnBreaksInsideTheWord) {
  // The 3000-byte word needs at least 75000 pixels at 25 per byte, far wider than a 2000-pixel
  // column, so it must be split. Removing the spaces from the joined pieces must give back both
  // texts whole: the disc's text first, then the track's.
  const std::string word(3000, 'W');
  ReportRecords records = MakeDiscs({{"The Disc", "Ann", "rock", 380, 1}});
  records[0]->ExtendedData = "before " + word + " after";
  records[0]->Tracks[0].ExtendedData = word;
  FakePainter painter;
  ASSERT_EQ(PrintOn(painter, records, Options(ReportFormat::DetailedTwoColumns, false, false)).status, kPrintDone);
  int columns = 0;
  std::string joined = CheckedPieces(painter, FontSpec{6, false}, columns);
  joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
  EXPECT_EQ(joined, "before" + word + "after" + word);
  // The grand total lands on the report's last page, whose number equals painter.pages.
  EXPECT_EQ(Only(painter, "Total: 1 discs").page, painter.pages);
}

}  // namespace
}  // namespace kv::report
