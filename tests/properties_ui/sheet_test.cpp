// The sheet as a whole: the working copy, OK and Cancel, the page memory, the General page, texts
// that must come back byte for byte, and the two CDDB buttons.
#include "player/dialogs/properties/disc_properties_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "player/dialogs/properties/general_page.h"
#include "player/dialogs/properties/misc_page.h"
#include "player/dialogs/properties/play_list_page.h"
#include "player/dialogs/properties/tracks_page.h"
#include "player/ui/qt_text.h"
#include "tests/properties_ui/sheet_fixture.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs {
namespace {

using kv::test::FakePrompter;

// Edits on every page, as a user would make them.
void EditEverything(DiscPropertiesSheet& sheet) {
  GeneralPage& general = sheet.General();
  general.TitleBox().selectAll();
  QTest::keyClicks(&general.TitleBox(), QStringLiteral("Giant Steps"));
  general.ArtistBox().selectAll();
  QTest::keyClicks(&general.ArtistBox(), QStringLiteral("J. C."));
  // Chosen by its text, so the index follows whatever order the category list has.
  general.CategoryBox().setCurrentIndex(general.CategoryBox().findText(QStringLiteral("rock")));
  QTest::keyClicks(&general.CopyrightBox(), QStringLiteral("(c) 1960"));
  general.YearBox().selectAll();
  QTest::keyClicks(&general.YearBox(), QStringLiteral("1960"));
  // The newline typed here comes back as CR LF in the record.
  general.ExtendedDataBox().setPlainText(QStringLiteral("Recorded in May\nand December"));

  TracksPage& tracks = sheet.Tracks();
  // Row 1 is the second track; OkHandsBackEveryEdit expects track 0 to keep "Song 1".
  tracks.SelectTrack(1);
  tracks.TitleBox().selectAll();
  QTest::keyClicks(&tracks.TitleBox(), QStringLiteral("Cousin Mary"));
  tracks.ExtendedDataBox().setPlainText(QStringLiteral("take 2"));

  // The play list starts as {3}; Return then Enter on available rows 2 and 0 append those tracks,
  // giving {3, 2, 0}.
  PlayListPage& list = sheet.PlayList();
  list.Available().setCurrentRow(2);
  QTest::keyClick(&list.Available(), Qt::Key_Return);
  list.Available().setCurrentRow(0);
  QTest::keyClick(&list.Available(), Qt::Key_Enter);
}

struct SheetTest : ::testing::Test {
  // The remembered page outlives each sheet and ThePageMemory changes it, so every test starts
  // from General.
  SheetTest() {
    ui::test::App();
    test::MakeDisc(disc, 4);
    disc.PlayList = {3};
    SetRememberedSheetPage(SheetPage::General);
  }
  test::SheetContext context;
  db::CDisqueObject disc;
};

TEST_F(SheetTest, CancelLeavesTheCallersRecordUntouched) {
  const std::string before = test::RecordBytes(disc);
  bool edited = false;
  test::WhenSheetShows([&](DiscPropertiesSheet& sheet) {
    EditEverything(sheet);
    // Read inside the hook, while the sheet and its working copy still exist.
    edited = sheet.WorkingCopy().Tracks[1].Title == "Cousin Mary" && sheet.WorkingCopy().PlayList.size() == 3;
    sheet.reject();
  });
  // ShowDiscProperties returns false when the sheet is rejected.
  EXPECT_FALSE(ShowDiscProperties(disc, context.Make(), SheetOpening::RememberedPage, nullptr));
  EXPECT_TRUE(edited) << "the working copy took the edits";
  EXPECT_EQ(test::RecordBytes(disc), before);
  EXPECT_EQ(disc.Modified, 0);
}

TEST_F(SheetTest, OkHandsBackEveryEdit) {
  test::WhenSheetShows([](DiscPropertiesSheet& sheet) {
    EditEverything(sheet);
    sheet.accept();
  });
  ASSERT_TRUE(ShowDiscProperties(disc, context.Make(), SheetOpening::RememberedPage, nullptr));
  EXPECT_EQ(disc.Title, "Giant Steps");
  EXPECT_EQ(disc.Artist, "J. C.");
  EXPECT_EQ(disc.Category, "rock");
  EXPECT_EQ(disc.Copyright, "(c) 1960");
  EXPECT_EQ(disc.Year, "1960");
  EXPECT_EQ(disc.ExtendedData, "Recorded in May\r\nand December");
  EXPECT_EQ(disc.Tracks[1].Title, "Cousin Mary");
  EXPECT_EQ(disc.Tracks[1].ExtendedData, "take 2");
  EXPECT_EQ(disc.Tracks[0].Title, "Song 1");
  EXPECT_EQ(disc.PlayList, (std::vector<std::uint32_t>{3, 2, 0}));
  // OK marks the record modified; after Cancel, Modified stays 0.
  EXPECT_EQ(disc.Modified, 1);
  EXPECT_EQ(disc.TrackCount(), 4);
  EXPECT_EQ(disc.Tracks[3].LengthSeconds, 200) << "timing is not the sheet's";
}

TEST_F(SheetTest, ThePageMemory) {
  {
    // Each sheet lives in its own block, so whatever it records as it closes has happened before
    // the check after the block.
    DiscPropertiesSheet sheet(disc, context.Make(), SheetOpening::RememberedPage);
    EXPECT_EQ(sheet.Tabs().currentIndex(), 0);
    sheet.Tabs().setCurrentIndex(1);
    sheet.reject();
  }
  // Index 1 is Tracks, 2 the play list and 3 Miscellaneous, as the checks below pair them.
  EXPECT_EQ(RememberedSheetPage(), SheetPage::Tracks);
  {
    // A custom play list command shows its page whatever was used last.
    DiscPropertiesSheet sheet(disc, context.Make(), SheetOpening::PlayListPage);
    EXPECT_EQ(sheet.Tabs().currentIndex(), 2);
    sheet.accept();
  }
  EXPECT_EQ(RememberedSheetPage(), SheetPage::PlayList);
  {
    DiscPropertiesSheet sheet(disc, context.Make(), SheetOpening::RememberedPage);
    EXPECT_EQ(sheet.Tabs().currentIndex(), 2) << "Disc Properties shows the page active at the last close";
    sheet.Tabs().setCurrentIndex(3);
    // Shown first so close() acts on a visible window, as the close box would; the page is
    // remembered just as on OK or Cancel.
    test::ShowAndSettle(sheet);
    sheet.close();  // the close box
  }
  EXPECT_EQ(RememberedSheetPage(), SheetPage::Miscellaneous);
  // Not in a block: only the page it opens on is checked.
  DiscPropertiesSheet sheet(disc, context.Make(), SheetOpening::RememberedPage);
  EXPECT_EQ(sheet.Tabs().currentIndex(), 3);
}

TEST_F(SheetTest, TheCategoryListIsReadAgainEachTimeGeneralShows) {
  disc.Category = "newage";  // not in the list the program knows
  DiscPropertiesSheet sheet(disc, context.Make(), SheetOpening::RememberedPage);
  test::ShowAndSettle(sheet);
  QComboBox& box = sheet.General().CategoryBox();
  EXPECT_EQ(box.currentText(), QStringLiteral("newage")) << "the disc's own category stays shown";
  // The loads so far; the count must rise when General shows again.
  const int loads = context.categoryLoads;

  // The list changes (an update from the server) while another page shows.
  context.categories = {"blues", "country", "newage"};
  // Leaving General and coming back, with events processed each time, must read the list again.
  sheet.Tabs().setCurrentIndex(1);
  QApplication::processEvents();
  sheet.Tabs().setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_GT(context.categoryLoads, loads);
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.findText(QStringLiteral("country")), 1);
  // Index 2 is "newage" in the new list {blues, country, newage}.
  EXPECT_EQ(box.currentIndex(), 2) << "selected by its text";
  sheet.accept();
  // The accepted copy keeps the disc's own category.
  EXPECT_EQ(sheet.WorkingCopy().Category, "newage");

  // The case of a listed name is the list's own once chosen, the disc's until then.
  disc.Category = "JAZZ";
  DiscPropertiesSheet second(disc, context.Make(), SheetOpening::RememberedPage);
  // Changed after the sheet is built but before it shows, so the list must be read on showing, not
  // on construction.
  context.categories = {"jazz", "rock"};
  test::ShowAndSettle(second);
  EXPECT_EQ(second.General().CategoryBox().currentText(), QStringLiteral("jazz"));
  second.accept();
  // The box shows the list's "jazz", but with no choice made the copy keeps "JAZZ".
  EXPECT_EQ(second.WorkingCopy().Category, "JAZZ");
}

// Every byte of the code page but NUL, CR and LF.
std::string AllBytes() {
  // Bytes 1 to 255 without CR and LF: 253 characters.
  std::string text;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') text += static_cast<char>(b);
  return text;
}

TEST_F(SheetTest, TextsNobodyEditedComeBackByteForByte) {
  const std::string all = AllBytes();
  // Each text tries one hazard: every byte, unassigned code-page bytes, a leading no-break space,
  // blanks around the year, lone LF and CR, and a 40000-character title.
  disc.Title = all;
  disc.Artist = "\x81\x8D\x8F\x90\x9D unassigned";
  disc.Category = "\xA0rock";  // a no-break space in front
  disc.Copyright = "\xA9 \x80\x99";
  disc.Year = std::string(" 1999\t");
  disc.ExtendedData = "crlf\r\nlone lf\nlone cr\rnbsp\xA0 end\r\n";
  disc.Tracks[0].Title = all;
  disc.Tracks[0].ExtendedData = "a\r\n\r\nb\xA0\x81";
  disc.Tracks[1].Title = std::string(40000, 'x');
  const std::string before = test::RecordBytes(disc);

  DiscPropertiesSheet sheet(disc, context.Make(), SheetOpening::RememberedPage);
  test::ShowAndSettle(sheet);
  // Every page is made current in turn, with events processed, so any page that fills its boxes on
  // showing has done so before OK.
  for (int page = 0; page < 4; ++page) {
    sheet.Tabs().setCurrentIndex(page);
    QApplication::processEvents();
  }
  // Walk every track through the boxes.
  for (int row = 0; row < 4; ++row) sheet.Tracks().SelectTrack(row);
  sheet.accept();
  // After OK the working copy must encode to exactly the bytes of the untouched record.
  EXPECT_EQ(test::RecordBytes(sheet.WorkingCopy()), before);
}

TEST_F(SheetTest, EditedTextsKeepTheirCodePageCharacters) {
  DiscPropertiesSheet sheet(disc, context.Make(), SheetOpening::RememberedPage);
  GeneralPage& general = sheet.General();
  general.TitleBox().clear();
  // The expected bytes match Windows-1252: é E9, no-break space A0, ë EB, en dash 96, euro 80,
  // curly quotes 93 and 94.
  test::TypeText(&general.TitleBox(), QStringLiteral(u"Café\u00A0Noël – € “quoted”"));
  // Not cleared first, so a space and two characters are added to "The Quartet".
  test::TypeText(&general.ArtistBox(), QStringLiteral(u" 日本"));
  // The line break is stored as CR LF, the no-break space as A0 and Œ as 8C.
  general.ExtendedDataBox().setPlainText(QStringLiteral(u"one\u00A0\nŒuvre"));
  sheet.Tracks().SelectTrack(0);
  sheet.Tracks().TitleBox().clear();
  test::TypeText(&sheet.Tracks().TitleBox(), QStringLiteral(u"Ça ™"));
  sheet.accept();
  const db::CDisqueObject& copy = sheet.WorkingCopy();
  EXPECT_EQ(copy.Title, "Caf\xE9\xA0No\xEBl \x96 \x80 \x93quoted\x94");
  EXPECT_EQ(copy.Artist, "The Quartet ??") << "what the code page lacks becomes '?'";
  EXPECT_EQ(copy.ExtendedData, "one\xA0\r\n\x8Cuvre");
  // The a is written as \x61 because a hex escape takes every hex digit after it, so "\xC7a" would
  // be one escape.
  EXPECT_EQ(copy.Tracks[0].Title, "\xC7\x61 \x99");
}

TEST_F(SheetTest, LongTextsAndTheTrackExtendedDataLimit) {
  disc.Title = std::string(40000, 't');
  DiscPropertiesSheet sheet(disc, context.Make(), SheetOpening::RememberedPage);
  // end(false) moves the cursor to the end without selecting, so the "!" lands after the 40000
  // characters.
  sheet.General().TitleBox().end(false);
  QTest::keyClicks(&sheet.General().TitleBox(), QStringLiteral("!"));
  // A paste of 1500 characters into a track's extended data: 1023 are taken.
  TracksPage& tracks = sheet.Tracks();
  tracks.SelectTrack(2);
  tracks.ExtendedDataBox().insertPlainText(QString(1500, QLatin1Char('e')));
  EXPECT_EQ(sheet.WorkingCopy().Tracks[2].ExtendedData, std::string(kTrackExtendedDataLimit, 'e'));
  // Line breaks count as the two bytes they are stored as.
  tracks.ExtendedDataBox().setPlainText(QString(1021, QLatin1Char('e')) + QStringLiteral("\nxyz"));
  EXPECT_EQ(sheet.WorkingCopy().Tracks[2].ExtendedData, std::string(1021, 'e') + "\r\n");
  // A shorter text replaces the clipped one entirely.
  tracks.ExtendedDataBox().setPlainText(QStringLiteral("short"));
  EXPECT_EQ(sheet.WorkingCopy().Tracks[2].ExtendedData, "short");
  sheet.accept();
  EXPECT_EQ(sheet.WorkingCopy().Title, std::string(40000, 't') + "!");
}

TEST_F(SheetTest, QueryCddbFillsThePagesOrTellsWhatWentWrong) {
  struct Case {
    cddb::CddbQueryResult result;
    bool filled;  // the hook filled the working copy
    FakePrompter::Kind message;
    int id;  // 0: no message
    const char* text;
    // Empty by default; when set, the error text gains a second line with the reason, its first
    // letter capitalized, as the third case shows.
    const char* limitReason = "";
  };
  const Case cases[] = {
      {cddb::CddbQueryResult::Success, true, FakePrompter::Kind::Ask, 0, ""},
      {cddb::CddbQueryResult::Failed, false, FakePrompter::Kind::Error, 52,
       "Error while connecting the CDDB server (cddb.example). Please check that you are connected to Internet."},
      {cddb::CddbQueryResult::Failed, false, FakePrompter::Kind::Error, 52,
       "Error while connecting the CDDB server (cddb.example). Please check that you are connected to Internet.\n"
       "The query failed: the CDDB server did not answer within 60 s, the limit of one lookup.",
       "the query failed: the CDDB server did not answer within 60 s, the limit of one lookup"},
      {cddb::CddbQueryResult::NoMatch, false, FakePrompter::Kind::Inform, 51,
       "No match found for this disc on the CDDB server."},
      {cddb::CddbQueryResult::Cancelled, false, FakePrompter::Kind::Ask, 0, ""},
      // Stopped after the copy was filled: the pages show the copy, never a mix.
      {cddb::CddbQueryResult::Cancelled, true, FakePrompter::Kind::Ask, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << cddb::CddbQueryResultName(c.result) << (c.filled ? " filled" : ""));
    // The prompter is shared by every case, so its calls are cleared first.
    context.prompter.Clear();
    DiscPropertiesContext hooks = context.Make();
    // The hook checks it gets a copy with the disc's CddbId and a parent widget, then fills the
    // copy only in the filled cases.
    hooks.queryCddb = [&](db::CDisqueObject& copy, QWidget* parent) {
      EXPECT_EQ(copy.CddbId, disc.CddbId);
      EXPECT_NE(parent, nullptr);
      if (c.filled) {
        copy.Title = "From CDDB";
        copy.Tracks[3].Title = "Found four";
        copy.CddbServer = "cddb.example";
        copy.CddbDate = 0x2AE4;  // 07/04/2001
      }
      return SheetLookup{c.result, c.filled, "cddb.example", c.limitReason};
    };
    // Opened on the play-list page, index 2: a filled lookup switches to General, any other result
    // leaves the page alone.
    DiscPropertiesSheet sheet(disc, hooks, SheetOpening::PlayListPage);
    ASSERT_TRUE(sheet.QueryButton().isEnabled());
    // Typed before the query so the checks can tell whether the pages were reloaded from the copy
    // or kept the typing.
    QTest::keyClicks(&sheet.General().ArtistBox(), QStringLiteral(" typed"));
    sheet.QueryButton().click();
    if (c.filled) {
      EXPECT_EQ(sheet.General().TitleBox().text(), QStringLiteral("From CDDB"));
      EXPECT_EQ(sheet.General().ArtistBox().text(), QStringLiteral("The Quartet")) << "the pages show the copy";
      EXPECT_EQ(sheet.Misc().Server().text(), QStringLiteral("cddb.example"));
      // The hook sets only the date; 0x2AE4 in DOS form is 21 years after 1980, month 7, day 4.
      EXPECT_EQ(sheet.Misc().Date().text(), QStringLiteral("07/04/2001 - 12:00:00 AM"));
      EXPECT_EQ(sheet.Tabs().currentIndex(), 0);
      sheet.Tracks().SelectTrack(3);
      EXPECT_EQ(sheet.Tracks().TitleBox().text(), QStringLiteral("Found four"));
    } else {
      EXPECT_EQ(sheet.General().ArtistBox().text(), QStringLiteral("The Quartet typed"));
      EXPECT_EQ(sheet.Misc().Server().text(), QString());
      EXPECT_EQ(sheet.Tabs().currentIndex(), 2);
    }
    if (c.id == 0) {
      EXPECT_TRUE(context.prompter.Calls().empty());
    } else {
      ASSERT_EQ(context.prompter.Calls().size(), 1u);
      EXPECT_EQ(context.prompter.Calls()[0].kind, c.message);
      EXPECT_EQ(context.prompter.Calls()[0].id, c.id);
      EXPECT_EQ(context.prompter.Calls()[0].text, c.text);
    }
    sheet.accept();
    // Once accepted, the copy holds either the lookup's texts or the typed artist, never both.
    EXPECT_EQ(sheet.WorkingCopy().Title, c.filled ? "From CDDB" : "Blue Train");
    EXPECT_EQ(sheet.WorkingCopy().Artist, c.filled ? "The Quartet" : "The Quartet typed");
  }
}

TEST_F(SheetTest, SubmitSendsWhatThePagesShowAndKeepsTheNewRevision) {
  DiscPropertiesContext hooks = context.Make();
  std::string submittedTitle;
  // The hook records the title it receives, then changes the copy as a submission may: a trimmed
  // title and the next revision.
  hooks.submitCddb = [&](db::CDisqueObject& copy, QWidget*) {
    submittedTitle = copy.Title;
    copy.Title = "Typed title";  // the submission's own trim
    ++copy.Revision;
  };
  DiscPropertiesSheet sheet(disc, hooks, SheetOpening::RememberedPage);
  // context.Make sets no queryCddb, so the Query button is disabled.
  EXPECT_FALSE(sheet.QueryButton().isEnabled()) << "no lookup hooked in";
  sheet.General().TitleBox().setText(QString());
  // Two trailing spaces: the hook must see them, so the pages reach the copy before the hook runs.
  QTest::keyClicks(&sheet.General().TitleBox(), QStringLiteral("Typed title  "));
  sheet.SubmitButton().click();
  EXPECT_EQ(submittedTitle, "Typed title  ");
  // The box shows the hook's trimmed title, so the pages are reloaded from the copy afterwards.
  EXPECT_EQ(sheet.General().TitleBox().text(), QStringLiteral("Typed title"));
  sheet.accept();
  // The revision the hook raised survives OK.
  EXPECT_EQ(sheet.WorkingCopy().Revision, 1);
  EXPECT_EQ(sheet.WorkingCopy().Title, "Typed title");
}

}  // namespace
}  // namespace kv::dialogs
