// The discs of a report (loading and order) and the print job's ends: done, cancelled, failed.

#include <gtest/gtest.h>

#include "player/report/report_settings.h"
#include "tests/database/db_fixture.h"
#include "tests/report/print_fixture.h"

namespace kv::report {
namespace {

using namespace testing;

// Titles in the records' current order.
std::vector<std::string> Titles(const ReportRecords& records) {
  std::vector<std::string> titles;
  for (const auto& r : records) titles.push_back(r->Title);
  return titles;
}

// The expected orders show keys are lower-cased and compared byte by byte. An empty category sorts
// first, and "\xE9t\xE9", whose first byte is above 0x7F, sorts after every ASCII title.
TEST(ReportOrderTest, SortKeysFollowTheGroupingLowerCasedInByteOrder) {
  // Title, artist, category; equal keys keep the list order (the two "same" discs).
  const std::vector<DiscSpec> discs = {
      {"beta", "Zed", "Rock"}, {"Alpha", "amy", "jazz"},  {"same", "Bob", "rock"}, {"gamma", "Bob", ""},
      {"same", "Bob", "rock"}, {"\xE9t\xE9", "Amy", "jazz"}, {"Zulu", "bob", "Jazz"},
  };
  struct Case {
    bool category, artist;
    std::vector<std::string> order;
  } cases[] = {
      {false, false, {"Alpha", "beta", "gamma", "same", "same", "Zulu", "\xE9t\xE9"}},
      {true, false, {"gamma", "Alpha", "Zulu", "\xE9t\xE9", "beta", "same", "same"}},
      {false, true, {"Alpha", "\xE9t\xE9", "gamma", "same", "same", "Zulu", "beta"}},
      {true, true, {"gamma", "Alpha", "\xE9t\xE9", "Zulu", "same", "same", "beta"}},
  };
  for (const Case& c : cases) {
    ReportRecords records = MakeDiscs(discs);
    // Marks the first of the two identical "same" discs, so the loop can check it is still first
    // after sorting, which shows the sort is stable.
    records[2]->Year = "first";
    SortReportRecords(records, Options(ReportFormat::List, c.category, c.artist));
    EXPECT_EQ(Titles(records), c.order) << c.category << c.artist;
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
      if (records[i]->Title == "same") {
        EXPECT_EQ(records[i]->Year, "first");
        break;
      }
  }
}

TEST(ReportRecordsTest, DiscsAreLoadedByTheirIdsAndMissingOnesLeftOut) {
  db::testing::DbFolder folder;
  ASSERT_TRUE(db::testing::SaveDisc(*folder.db, 0x11111111, 1, "First", "Ann", "rock"));
  ASSERT_TRUE(db::testing::SaveDisc(*folder.db, 0x22222222, 2, "Second", "Bob", "jazz"));
  std::vector<db::CIndexObject> entries;
  for (std::size_t i = 0; i < folder.db->Index().Count(); ++i) entries.push_back(folder.db->Index().ViewAt(i).ToObject());
  db::CIndexObject gone;
  gone.CddbId = 0x33333333;
  gone.InternalId = 3;
  // An entry with no saved disc is placed between the two real ones. Loading leaves it out but
  // still counts it, so progress and total are 3.
  entries.insert(entries.begin() + 1, gone);
  platform::WorkerBlock block;
  const ReportRecords records = LoadReportRecords(*folder.db, entries, block);
  EXPECT_EQ(Titles(records), (std::vector<std::string>{"Second", "First"}));  // index order: newest first
  EXPECT_EQ(records[1]->Artist, "Ann");
  EXPECT_EQ(block.progress.load(), 3);
  EXPECT_EQ(block.total.load(), 3);
}

TEST(ReportRecordsTest, LoadingStopsWhenCancelled) {
  db::testing::DbFolder folder;
  ASSERT_TRUE(db::testing::SaveDisc(*folder.db, 0x11111111, 1, "First"));
  std::vector<db::CIndexObject> entries{folder.db->Index().ViewAt(0).ToObject()};
  platform::WorkerBlock block;
  // With cancel preset, no disc is loaded.
  block.cancel = true;
  EXPECT_TRUE(LoadReportRecords(*folder.db, entries, block).empty());
}

TEST(PrintJobTest, ADoneJobEndsTheDocumentAndCountsEveryDisc) {
  FakePainter painter;
  platform::WorkerBlock block;
  const ReportRecords records = MakeDiscs({{"A", "x", "rock", 1, 1}, {"B", "y", "rock", 1, 1}});
  // Default options. Both discs fit on one page, which is ended along with the document.
  const PrintOutcome outcome = PrintReport(painter, records, ReportOptions{}, kFields, block);
  EXPECT_EQ(outcome.status, kPrintDone);
  EXPECT_EQ(outcome.pages, 1);
  EXPECT_EQ(block.result.load(), kPrintDone);
  EXPECT_EQ(block.progress.load(), 2);
  EXPECT_EQ(block.total.load(), 2);
  EXPECT_EQ(painter.documentName, "Corvane KV-CDPlayer Report Printing");
  EXPECT_TRUE(painter.ended);
  EXPECT_FALSE(painter.aborted);
  EXPECT_FALSE(painter.abandoned);
  EXPECT_EQ(painter.pagesEnded, 1);
}

TEST(PrintJobTest, ACancelWithdrawsTheDocumentAndAFailureLeavesWhatWasSent) {
  std::vector<DiscSpec> specs;
  // 200 discs give enough pages for a cancel at page 3 to be reached.
  AddGroup(specs, "rock", 200);
  const ReportRecords records = MakeDiscs(specs);
  // cancelAtPage sets cancel when the painter starts that page, failPage makes that page's start
  // fail, and cancelBefore presets cancel. pages is how many pages the painter should record.
  struct Case {
    const char* name;
    int cancelAtPage, failPage, cancelBefore;
    PrintStatus status;
    int pages;
  } cases[] = {
      {"cancel while page 3 starts", 3, 0, 0, kPrintCancelled, 3},
      {"page 2 fails to start", 0, 2, 0, kPrintFailed, 1},
      {"the first page fails", 0, 1, 0, kPrintFailed, 0},
      {"cancelled before it began", 0, 0, 1, kPrintCancelled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePainter painter;
    platform::WorkerBlock block;
    block.cancel = c.cancelBefore != 0;
    painter.failStartPage = c.failPage;
    painter.onPage = [&](int page) {
      if (page == c.cancelAtPage) block.cancel = true;
    };
    const PrintOutcome outcome = PrintReport(painter, records, Options(ReportFormat::Normal, true, false), kFields, block);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(block.result.load(), c.status);
    EXPECT_EQ(painter.pages, c.pages);
    EXPECT_EQ(painter.aborted, c.status == kPrintCancelled);
    EXPECT_EQ(painter.abandoned, c.status == kPrintFailed);
    // None of these endings finishes the document, and none prints the total line.
    EXPECT_FALSE(painter.ended);
    EXPECT_TRUE(painter.Find("Total: 200 discs").empty());
  }
}

TEST(ReportSettingsTest, OptionsRoundTripThroughTheSettings) {
  settings::Settings settings;
  ReportOptions o;
  o.format = ReportFormat::DetailedTwoColumns;
  o.groupCategory = false;
  o.groupArtist = true;
  o.extendedData = false;
  o.advancedInfo = true;
  o.headerFooter = false;
  o.header = "H";
  o.subHeader = "S";
  o.footer = "F";
  o.font = "Times New Roman";
  StoreReportOptions(o, settings);
  // DetailedTwoColumns is stored as 5, and the false flags are stored as 0.
  EXPECT_EQ(settings.reportFormat, 5);
  EXPECT_EQ(settings.reportGroupCategory, 0);
  EXPECT_EQ(settings.reportPrintHeaderFooter, 0);
  const ReportOptions back = ReportOptionsFrom(settings);
  EXPECT_EQ(back.format, o.format);
  EXPECT_EQ(back.groupCategory, o.groupCategory);
  EXPECT_EQ(back.groupArtist, o.groupArtist);
  EXPECT_EQ(back.extendedData, o.extendedData);
  EXPECT_EQ(back.advancedInfo, o.advancedInfo);
  EXPECT_EQ(back.headerFooter, o.headerFooter);
  EXPECT_EQ(back.header + back.subHeader + back.footer, "HSF");
  EXPECT_EQ(back.font, "Times New Roman");
  // A stored format below 0 or above 5 reads back as Normal.
  for (const int stored : {-1, 6, 1000}) {
    settings.reportFormat = stored;
    EXPECT_EQ(ReportOptionsFrom(settings).format, ReportFormat::Normal) << stored;
  }
}

}  // namespace
}  // namespace kv::report
