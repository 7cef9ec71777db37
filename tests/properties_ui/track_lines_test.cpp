// The owner-drawn track lines: their height, and the fill of the selected line with and without
// the list's focus.
#include "player/dialogs/properties/track_line_delegate.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include "player/dialogs/properties/tracks_page.h"
#include "tests/properties_ui/sheet_fixture.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs {
namespace {

// Track 2 is the line selected below; its title is emptied so that no title text lies under the
// pixel the test samples.
TEST(TrackLines, TheSelectedLineTakesTheDisplayColourWhileItsListHasTheFocus) {
  ui::test::App();
  db::CDisqueObject disc;
  test::MakeDisc(disc, 5);
  disc.Tracks[1].Title.clear();
  const QColor display(40, 180, 240);
  TracksPage page(disc, display);
  page.resize(360, 400);
  test::ShowAndSettle(page);
  // The page is made the active window so that the list can take the keyboard focus under the test
  // application.
  QApplication::setActiveWindow(&page);
  page.SelectTrack(1);
  QListWidget& list = page.List();

  const QRect line = list.visualItemRect(list.item(1));
  // Adding 48, half of 96, rounds to the nearest pixel: 96 dpi gives (1440 + 48) / 96 = 15, and
  // 144 dpi gives (2160 + 48) / 96 = 23.
  EXPECT_EQ(line.height(), (15 * list.logicalDpiY() + 48) / 96) << "15 pixels at 96 dots per inch";
  const QPoint inFill(line.left() + 2, line.center().y());  // left of the right-aligned number

  list.setFocus();
  // Lets the focus change and the repaint it causes run before the viewport is grabbed.
  QApplication::processEvents();
  ASSERT_TRUE(list.hasFocus());
  EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(inFill), display);

  page.TitleBox().setFocus();
  QApplication::processEvents();
  // Integer division gives the colour (13, 60, 80) once the title box holds the focus.
  EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(inFill), QColor(40 / 3, 180 / 3, 240 / 3))
      << "a third of each component without the focus";
  const QRect other = list.visualItemRect(list.item(3));
  EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(other.left() + 2, other.center().y()),
            list.palette().base().color())
      << "lines not selected keep the list's background";
}

}  // namespace
}  // namespace kv::dialogs
