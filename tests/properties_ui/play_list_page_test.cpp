// The Custom Play List page: double clicks, keys, drag and drop with the mouse, cursors, totals.
#include "player/dialogs/properties/play_list_page.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "player/dialogs/properties/track_line_delegate.h"
#include "tests/properties_ui/sheet_fixture.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs {
namespace {

using Entries = std::vector<std::uint32_t>;

struct PlayListPageTest : ::testing::Test {
  PlayListPageTest() {
    ui::test::App();
    test::MakeDisc(disc, 6, 600);  // ten minutes a track
    disc.Tracks[5].SetLength({});   // a track of length 0
  }
  void Open(Entries entries) {
    disc.PlayList = std::move(entries);
    page = std::make_unique<PlayListPage>(disc, QColor(255, 0, 0));
    page->resize(460, 360);
    test::ShowAndSettle(*page);
  }
  QListWidget& Available() { return page->Available(); }
  QListWidget& List() { return page->PlayList(); }
  std::string Totals() {
    return page->TotalTime().text().toStdString() + " / " + page->TotalTracks().text().toStdString();
  }
  // A press on `row` of `from`, a move to `to` (several steps, as a hand would), a release there.
  void Drag(QListWidget& from, int row, QWidget* over, QPoint to) {
    const QPoint start = test::LinePoint(from, row);
    QTest::mousePress(from.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(from.viewport(), start + QPoint(3, 3));
    QTest::mouseMove(over, to + QPoint(0, 1));
    QTest::mouseMove(over, to);
    QTest::mouseRelease(over, Qt::LeftButton, {}, to);
  }
  // A double click as the mouse makes it: press, release, then the double click.
  void DoubleClick(QListWidget& list, int row) {
    const QPoint at = test::LinePoint(list, row);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
  }
  // A point of the page outside both lists (below "Available Tracks").
  QPoint Elsewhere() const { return {5, page->height() - 5}; }
  Qt::CursorShape Cursor() const {
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
  }

  db::CDisqueObject disc;
  std::unique_ptr<PlayListPage> page;
};

TEST_F(PlayListPageTest, ListsAndTotals) {
  Open({2, 0, 2, 5});
  EXPECT_EQ(Available().count(), 6);
  ASSERT_EQ(List().count(), 4);
  EXPECT_EQ(List().item(2)->data(kTrackRole).toInt(), 2) << "a line shows the track its entry names";
  EXPECT_EQ(Totals(), "30:00 / 4") << "the track of length 0 counts as an entry only";
  Open({0, 1, 2, 3, 4, 0});
  EXPECT_EQ(Totals(), "1:00:00 / 6");
  Open({});
  EXPECT_EQ(Totals(), "0:00 / 0");
}

TEST_F(PlayListPageTest, DoubleClicksAndKeysAddAndRemove) {
  Open({});
  DoubleClick(Available(), 3);
  EXPECT_EQ(disc.PlayList, (Entries{3}));
  EXPECT_EQ(Totals(), "10:00 / 1");
  Available().setCurrentRow(1);
  QTest::keyClick(&Available(), Qt::Key_Return);
  QTest::keyClick(&Available(), Qt::Key_Return);
  EXPECT_EQ(disc.PlayList, (Entries{3, 1, 1})) << "the same track twice";
  EXPECT_EQ(List().currentRow(), 2) << "the new line is selected";
  EXPECT_EQ(Totals(), "30:00 / 3");

  // Delete, Enter and a double click remove; the selection stays on the row, or the new last one.
  List().setCurrentRow(0);
  QTest::keyClick(&List(), Qt::Key_Delete);
  EXPECT_EQ(disc.PlayList, (Entries{1, 1}));
  EXPECT_EQ(List().currentRow(), 0);
  EXPECT_EQ(Totals(), "20:00 / 2");
  List().setCurrentRow(1);
  QTest::keyClick(&List(), Qt::Key_Enter);
  EXPECT_EQ(disc.PlayList, (Entries{1}));
  EXPECT_EQ(List().currentRow(), 0);
  DoubleClick(List(), 0);
  EXPECT_TRUE(disc.PlayList.empty());
  EXPECT_EQ(Totals(), "0:00 / 0");
  QTest::keyClick(&List(), Qt::Key_Delete);  // nothing left: nothing happens
  EXPECT_TRUE(disc.PlayList.empty());
}

TEST_F(PlayListPageTest, ADragFromTheAvailableTracksIntoTheMiddleOfThePlayList) {
  Open({0, 1, 2});
  Drag(Available(), 4, List().viewport(), test::LinePoint(List(), 1));
  EXPECT_EQ(disc.PlayList, (Entries{0, 4, 1, 2}));
  EXPECT_EQ(List().currentRow(), 1) << "the inserted line is selected";
  EXPECT_EQ(Totals(), "40:00 / 4");
  // Below the last line: appended.
  Drag(Available(), 5, List().viewport(), test::LinePoint(List(), List().count()));
  EXPECT_EQ(disc.PlayList, (Entries{0, 4, 1, 2, 5}));
  EXPECT_EQ(List().currentRow(), 4);
  // Dropped anywhere else nothing changes.
  Drag(Available(), 3, Available().viewport(), test::LinePoint(Available(), 0));
  Drag(Available(), 3, page.get(), Elsewhere());
  EXPECT_EQ(disc.PlayList, (Entries{0, 4, 1, 2, 5}));
  EXPECT_EQ(Totals(), "40:00 / 5");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the drag's cursor has gone";
}

TEST_F(PlayListPageTest, DragsWithinThePlayListAndOutOfIt) {
  struct Case {
    int from, onto;  // onto -1: below the last line
    Entries expected;
    int selected;
  };
  const Case cases[] = {
      {0, 2, {1, 0, 2, 3}, 1},
      {3, 0, {3, 0, 1, 2}, 0},
      {1, -1, {0, 2, 3, 1}, 3},
      {2, 2, {0, 1, 2, 3}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " onto " << c.onto);
    Open({0, 1, 2, 3});
    Drag(List(), c.from, List().viewport(), test::LinePoint(List(), c.onto < 0 ? List().count() : c.onto));
    EXPECT_EQ(disc.PlayList, c.expected);
    EXPECT_EQ(List().currentRow(), c.selected);
  }
  // Onto "Available Tracks": the entry leaves the play list.
  Open({0, 1, 2, 3});
  Drag(List(), 3, Available().viewport(), test::LinePoint(Available(), 2));
  EXPECT_EQ(disc.PlayList, (Entries{0, 1, 2}));
  EXPECT_EQ(List().currentRow(), 2);
  EXPECT_EQ(Totals(), "30:00 / 3");
  EXPECT_EQ(Available().count(), 6);
}

TEST_F(PlayListPageTest, TheDragStartsBeyondFivePixelsAndTheCursorShowsWhereItWouldDrop) {
  Open({0, 1});
  const QPoint start = test::LinePoint(Available(), 2);
  QTest::mousePress(Available().viewport(), Qt::LeftButton, {}, start);
  QTest::mouseMove(Available().viewport(), start + QPoint(5, -5));
  EXPECT_FALSE(page->Drag().Dragging()) << "still inside the square";
  QTest::mouseMove(Available().viewport(), start + QPoint(6, 0));
  ASSERT_TRUE(page->Drag().Dragging());
  EXPECT_EQ(Cursor(), Qt::ForbiddenCursor) << "a track cannot be dropped on the available tracks";
  QTest::mouseMove(List().viewport(), test::LinePoint(List(), 0));
  EXPECT_TRUE(page->Drag().OverDropTarget());
  EXPECT_EQ(Cursor(), Qt::DragMoveCursor);
  EXPECT_EQ(Available().currentRow(), 2) << "the source line stays selected during the drag";
  QTest::mouseMove(page.get(), Elsewhere());
  EXPECT_EQ(Cursor(), Qt::ForbiddenCursor);
  QTest::mouseRelease(page.get(), Qt::LeftButton, {}, Elsewhere());
  EXPECT_EQ(disc.PlayList, (Entries{0, 1}));
  EXPECT_FALSE(page->Drag().Dragging());

  // A play-list line may also be dropped on the available tracks.
  const QPoint line = test::LinePoint(List(), 1);
  QTest::mousePress(List().viewport(), Qt::LeftButton, {}, line);
  QTest::mouseMove(Available().viewport(), test::LinePoint(Available(), 0));
  EXPECT_EQ(Cursor(), Qt::DragMoveCursor);
  QTest::mouseRelease(Available().viewport(), Qt::LeftButton, {}, test::LinePoint(Available(), 0));
  EXPECT_EQ(disc.PlayList, (Entries{0}));

  // A click that never left the square is a click: it selects, nothing moves.
  QTest::mousePress(Available().viewport(), Qt::LeftButton, {}, test::LinePoint(Available(), 4));
  QTest::mouseMove(Available().viewport(), test::LinePoint(Available(), 4) + QPoint(2, 2));
  QTest::mouseRelease(Available().viewport(), Qt::LeftButton, {}, test::LinePoint(Available(), 4) + QPoint(2, 2));
  EXPECT_EQ(Available().currentRow(), 4);
  EXPECT_EQ(disc.PlayList, (Entries{0}));
}

}  // namespace
}  // namespace kv::dialogs
