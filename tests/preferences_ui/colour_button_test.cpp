/*
 * Tests ColourButton and its ColourPopup in a shown Qt window. A click drops a 40-cell palette
 * pop-up, hovering tracks a colour, and a click, Return or Escape ends the choice. "Custom..."
 * opens a modal QColorDialog, which WhenModalShows answers. Notes records the button's signals in
 * order as strings, so each test checks the exact sequence of dropped, changed, closed, ended and
 * cancelled. The custom colours the button is given go into the dialog before it shows and come
 * back after it, whether it is accepted or cancelled.
 */
#include "player/dialogs/preferences/colour_button.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QEnterEvent>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "player/dialogs/preferences/colour_hue.h"
#include "tests/preferences_ui/preferences_fixture.h"

namespace kv::dialogs {
namespace {

// The button's notifications in order, each with its colour where it has one.
struct Notes {
  explicit Notes(ColourButton& button) {
    // Each colour is recorded by QColor::name, the lower-case "#rrggbb" form.
    auto named = [](QColor c) { return c.name().toStdString(); };
    QObject::connect(&button, &ColourButton::DroppedDown, [this] { seen.push_back("dropped"); });
    QObject::connect(&button, &ColourButton::SelectionChanged,
                     [this, named](QColor c) { seen.push_back("changed " + named(c)); });
    QObject::connect(&button, &ColourButton::ClosedUp, [this] { seen.push_back("closed"); });
    QObject::connect(&button, &ColourButton::SelectionEnded,
                     [this, named](QColor c) { seen.push_back("ended " + named(c)); });
    QObject::connect(&button, &ColourButton::SelectionCancelled, [this] { seen.push_back("cancelled"); });
  }
  std::vector<std::string> seen;
};

void Hover(QWidget& widget) {
  // A synthetic enter event at (2, 2) makes the widget see the pointer arrive without any real
  // mouse movement.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(&widget, &enter);
}

// Answers the colour dialog once it shows: `act` runs on it, then OK or Cancel.
void WhenColourDialogShows(std::function<void(QColorDialog&)> act, bool ok) {
  // The dialog is found by its object name "customColour". The checks after the click that opens
  // it rely on this handler having already accepted or rejected it.
  test::WhenModalShows<QColorDialog>(QStringLiteral("customColour"), [act, ok](QColorDialog& dialog) {
    act(dialog);
    if (ok) dialog.accept();
    else dialog.reject();
  });
}

struct ColourButtonTest : ::testing::Test {
  QApplication& app = ui::test::App();
  QWidget window;
  // The button's Qt parent is the window, so it goes away with the fixture.
  ColourButton* button = new ColourButton(&window);
  ColourButtonTest() {
    // Every test starts from red, which is cell 16 of the palette.
    button->SetColour(QColor(255, 0, 0));
    window.resize(200, 100);
    window.show();
  }
};

TEST_F(ColourButtonTest, ThePopUpNamesItsFortyColoursInOrderAndMarksTheCurrentOne) {
  button->click();
  ColourPopup* popup = button->Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  ASSERT_EQ(popup->CellCount(), 40);
  const QString expected[] = {QStringLiteral("Black"), QStringLiteral("Brown"), QStringLiteral("Dark Olive Green")};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->Cell(i).toolTip(), expected[i]);
  EXPECT_EQ(popup->Cell(35).toolTip(), QStringLiteral("Pale green "));
  EXPECT_EQ(popup->Cell(39).toolTip(), QStringLiteral("White"));
  EXPECT_EQ(popup->Mark(), 16);  // "Red", the button's colour
  EXPECT_EQ(popup->CustomButton().text(), QStringLiteral("Custom..."));
  // Eight to a row, "Custom..." under them all.
  EXPECT_EQ(popup->Cell(8).y(), popup->Cell(0).y() + popup->Cell(0).height() + 1);
  EXPECT_EQ(popup->Cell(7).y(), popup->Cell(0).y());
  EXPECT_GT(popup->CustomButton().y(), popup->Cell(39).y());
  // The pop-up opens at or below the button's bottom edge in global coordinates.
  EXPECT_GE(popup->y(), button->mapToGlobal(QPoint(0, button->height())).y());
  popup->close();
}

TEST_F(ColourButtonTest, TrackingShowsTheHoveredColourAndAChoiceEndsIt) {
  Notes notes(*button);
  button->click();
  ColourPopup* popup = button->Popup();
  ASSERT_NE(popup, nullptr);
  // Hovering shows cell 13's colour on the button and emits a changed signal, but Colour keeps the
  // chosen red until a cell is clicked.
  Hover(popup->Cell(13));  // "Blue"
  EXPECT_EQ(button->Shown(), QColor(0, 0, 255));
  EXPECT_EQ(button->Colour(), QColor(255, 0, 0));  // not chosen yet
  popup->Cell(5).click();  // "Dark blue"
  EXPECT_EQ(button->Colour(), QColor(0, 0, 139));
  EXPECT_EQ(button->Shown(), QColor(0, 0, 139));
  // Closed comes before ended, and ended carries the clicked colour.
  EXPECT_EQ(notes.seen, (std::vector<std::string>{"dropped", "changed #0000ff", "closed", "ended #00008b"}));
  // Popup() becomes null only after further events are served, so the test waits for it.
  EXPECT_TRUE(test::WaitUntil([&] { return button->Popup() == nullptr; }));  // the pop-up is gone
}

TEST_F(ColourButtonTest, EscapeCancelsAndTheColourBeforeComesBack) {
  Notes notes(*button);
  button->click();
  Hover(button->Popup()->Cell(0));
  // Escape puts the shown colour back to red and emits cancelled after closed.
  QTest::keyClick(button->Popup(), Qt::Key_Escape);
  EXPECT_EQ(button->Colour(), QColor(255, 0, 0));
  EXPECT_EQ(button->Shown(), QColor(255, 0, 0));
  EXPECT_EQ(notes.seen, (std::vector<std::string>{"dropped", "changed #000000", "closed", "cancelled"}));
}

TEST_F(ColourButtonTest, TheKeysMoveTheMarkAndEnterChooses) {
  // With tracking off, moving the mark emits no changed signals.
  button->SetTrackSelection(false);
  Notes notes(*button);
  button->click();
  ColourPopup* popup = button->Popup();
  // From "Red" (16): down a row to "Aqua" (24)... then right twice.
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Right);
  QTest::keyClick(popup, Qt::Key_Right);
  // Down adds 8 (16 to 24) and each Right adds 1, giving 26.
  EXPECT_EQ(popup->Mark(), 26);
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_EQ(button->Colour(), QColor(255, 255, 0));  // "Yellow"
  // Without tracking nothing is told before the end.
  EXPECT_EQ(notes.seen, (std::vector<std::string>{"dropped", "closed", "ended #ffff00"}));
}

TEST_F(ColourButtonTest, CustomOpensTheColourDialogWithTheCustomColoursKeptInStepBothWays) {
  CustomColours custom{};
  // CustomColours entries are packed 0x00BBGGRR, so 0x0000FF is red.
  custom[0] = 0x0000FF;  // red
  custom[15] = 0x00FF00;  // green
  button->SetCustomColours(&custom);
  Notes notes(*button);
  QColor seenFirst, seenLast, initial;
  WhenColourDialogShows(
      [&](QColorDialog& dialog) {
        seenFirst = QColorDialog::customColor(0);
        seenLast = QColorDialog::customColor(15);
        initial = dialog.currentColor();
        // A custom colour of (1, 2, 3) set in the dialog comes back packed as 0x030201.
        QColorDialog::setCustomColor(1, QColor(1, 2, 3));  // the user adds one
        dialog.setCurrentColor(QColor(191, 191, 255));
      },
      true);
  button->click();
  button->Popup()->CustomButton().click();
  EXPECT_EQ(seenFirst, QColor(255, 0, 0));
  EXPECT_EQ(seenLast, QColor(0, 255, 0));
  // The dialog opens on the button's current colour.
  EXPECT_EQ(initial, QColor(255, 0, 0));
  EXPECT_EQ(custom[1], 0x030201);
  // Slots the dialog did not change keep their values.
  EXPECT_EQ(custom[0], 0x0000FF);
  EXPECT_EQ(button->Colour(), QColor(191, 191, 255));
  EXPECT_EQ(notes.seen.front(), "dropped");
  EXPECT_EQ(notes.seen.back(), "ended #bfbfff");
  EXPECT_EQ(notes.seen[notes.seen.size() - 2], "closed");

  // Cancelled: the colour stays, the custom colours made meanwhile still come back.
  notes.seen.clear();
  // On Cancel the chosen colour stays, yet slot 2 still comes back, as 0x060504.
  WhenColourDialogShows([](QColorDialog&) { QColorDialog::setCustomColor(2, QColor(4, 5, 6)); }, false);
  button->click();
  button->Popup()->CustomButton().click();
  EXPECT_EQ(button->Colour(), QColor(191, 191, 255));
  EXPECT_EQ(custom[2], 0x060504);
  EXPECT_EQ(notes.seen.back(), "cancelled");
}

}  // namespace
}  // namespace kv::dialogs
