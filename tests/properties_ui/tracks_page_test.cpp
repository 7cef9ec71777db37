// The Tracks page: live editing of the selected track, the letter and Enter keys, a full disc.
#include "player/dialogs/properties/tracks_page.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/properties_ui/sheet_fixture.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs {
namespace {

// Creates the test application in the constructor, before any widget is built.
struct TracksPageTest : ::testing::Test {
  TracksPageTest() { ui::test::App(); }
  void Open(int tracks) {
    test::MakeDisc(disc, tracks);
    // The page edits `disc` in place, and the tests read those edits back from it; `disc` is
    // declared before `page`, so it outlives the page.
    page = std::make_unique<TracksPage>(disc, QColor(255, 0, 0));
    test::ShowAndSettle(*page);
  }
  db::CDisqueObject disc;
  std::unique_ptr<TracksPage> page;
};

TEST_F(TracksPageTest, SelectingATrackLoadsItsTexts) {
  Open(3);
  // Set after the page opens, so the test also shows that a track's texts are read when the track
  // is selected.
  disc.Tracks[2].ExtendedData = "line one\r\nline two";
  EXPECT_EQ(page->SelectedTrack(), 0);
  EXPECT_EQ(page->TrackLabel().text(), QStringLiteral("Track 1"));
  page->List().setFocus();
  QTest::keyClick(&page->List(), Qt::Key_Down);
  QTest::keyClick(&page->List(), Qt::Key_Down);
  EXPECT_EQ(page->SelectedTrack(), 2);
  EXPECT_EQ(page->TrackLabel().text(), QStringLiteral("Track 3"));
  EXPECT_EQ(page->TitleBox().text(), QStringLiteral("Song 3"));
  // The stored CR LF pair shows as a single line break in the box.
  EXPECT_EQ(page->ExtendedDataBox().toPlainText(), QStringLiteral("line one\nline two"));
  // Only loading happened, so the stored text keeps its CR LF pair and is not rewritten.
  EXPECT_EQ(disc.Tracks[2].ExtendedData, "line one\r\nline two") << "loading is no edit";
  // A mouse click on a line selects it just as the arrow keys do.
  QTest::mouseClick(page->List().viewport(), Qt::LeftButton, {}, test::LinePoint(page->List(), 0));
  EXPECT_EQ(page->TitleBox().text(), QStringLiteral("Song 1"));
}

TEST_F(TracksPageTest, EveryKeystrokeGoesIntoTheTrack) {
  Open(3);
  page->SelectTrack(1);
  page->TitleBox().setFocus();
  // Puts the cursor at the end with nothing selected, so the typed text is appended rather than
  // replacing the title.
  page->TitleBox().end(false);
  QTest::keyClicks(&page->TitleBox(), QStringLiteral("!"));
  EXPECT_EQ(disc.Tracks[1].Title, "Song 2!");
  QTest::keyClick(&page->TitleBox(), Qt::Key_Backspace);
  QTest::keyClick(&page->TitleBox(), Qt::Key_Backspace);
  // The two backspaces remove "!" and then "2"; each change reaches the track at once.
  EXPECT_EQ(disc.Tracks[1].Title, "Song ");
  QTest::keyClicks(&page->ExtendedDataBox(), QStringLiteral("x"));
  EXPECT_EQ(disc.Tracks[1].ExtendedData, "x");
  // Ctrl+Enter breaks the line in the extended data; it stays on the track.
  QTest::keyClick(&page->ExtendedDataBox(), Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(&page->ExtendedDataBox(), QStringLiteral("y"));
  // The line break typed with Ctrl+Enter is stored as CR LF.
  EXPECT_EQ(disc.Tracks[1].ExtendedData, "x\r\ny");
  EXPECT_EQ(page->SelectedTrack(), 1);
  // The other tracks stay as they were: edits go only to the selected track.
  EXPECT_EQ(disc.Tracks[0].Title, "Song 1");
  EXPECT_EQ(disc.Tracks[2].ExtendedData, "");
}

TEST_F(TracksPageTest, ALetterKeyStartsANewTitleWithItsCapital) {
  Open(3);
  page->SelectTrack(1);
  page->List().setFocus();
  // A lowercase key press gives the capital letter, which replaces the whole title.
  QTest::keyClick(&page->List(), Qt::Key_M);  // the key "m", no shift
  EXPECT_EQ(disc.Tracks[1].Title, "M");
  EXPECT_EQ(page->TitleBox().text(), QStringLiteral("M"));
  // The cursor sits after the letter, so the keys that follow append to it.
  EXPECT_EQ(page->TitleBox().cursorPosition(), 1);
  EXPECT_TRUE(page->TitleBox().hasFocus());
  // The keys go to whatever widget now has the focus, which is the title box.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("oanin'"));
  EXPECT_EQ(disc.Tracks[1].Title, "Moanin'");

  // A shifted letter is the same capital; keys that are no letters, and Ctrl with a letter, are not.
  page->List().setFocus();
  QTest::keyClick(&page->List(), Qt::Key_Q, Qt::ShiftModifier);
  EXPECT_EQ(disc.Tracks[1].Title, "Q");
  page->List().setFocus();
  // A digit and Ctrl+A both leave the title "Q" from the shifted letter.
  QTest::keyClick(&page->List(), Qt::Key_5);
  QTest::keyClick(&page->List(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(disc.Tracks[1].Title, "Q");
}

TEST_F(TracksPageTest, EnterMovesOnAndWrapsFromTheLastTrackToTheFirst) {
  // 99 lines are a full disc.
  Open(99);
  EXPECT_EQ(page->List().count(), 99);
  page->List().setFocus();
  // End selects the last line, index 98.
  QTest::keyClick(&page->List(), Qt::Key_End);
  EXPECT_EQ(page->SelectedTrack(), 98);
  EXPECT_EQ(page->TrackLabel().text(), QStringLiteral("Track 99"));
  // Enter in the list edits the title, with its whole text selected.
  QTest::keyClick(&page->List(), Qt::Key_Return);
  ASSERT_TRUE(page->TitleBox().hasFocus());
  EXPECT_EQ(page->TitleBox().selectedText(), QStringLiteral("Song 99"));
  QTest::keyClicks(&page->TitleBox(), QStringLiteral("Last"));
  // Enter in the title box moves on to the next track; from index 98 it wraps to index 0.
  QTest::keyClick(&page->TitleBox(), Qt::Key_Return);
  EXPECT_EQ(disc.Tracks[98].Title, "Last");
  EXPECT_EQ(page->SelectedTrack(), 0) << "from the last track to the first";
  EXPECT_EQ(page->TrackLabel().text(), QStringLiteral("Track 1"));
  EXPECT_TRUE(page->TitleBox().hasFocus());
  EXPECT_EQ(page->TitleBox().selectedText(), QStringLiteral("Song 1"));
  // Enter without Ctrl in the extended data goes on as well.
  QTest::keyClick(&page->ExtendedDataBox(), Qt::Key_Enter);
  EXPECT_EQ(page->SelectedTrack(), 1);
  EXPECT_EQ(page->TitleBox().selectedText(), QStringLiteral("Song 2"));
  // The Enter key adds no line break to the extended data of the track it leaves.
  EXPECT_EQ(disc.Tracks[0].ExtendedData, "");
}

TEST_F(TracksPageTest, ADiscWithoutTracksLeavesNothingToEdit) {
  // A disc with no tracks at all.
  Open(0);
  EXPECT_EQ(page->List().count(), 0);
  EXPECT_FALSE(page->TitleBox().isEnabled());
  EXPECT_EQ(page->TrackLabel().text(), QString());
  page->List().setFocus();
  QTest::keyClick(&page->List(), Qt::Key_M);
  QTest::keyClick(&page->List(), Qt::Key_Return);
  // -1 means no track is selected; the letter and Enter keys changed nothing.
  EXPECT_EQ(page->SelectedTrack(), -1);
}

}  // namespace
}  // namespace kv::dialogs
