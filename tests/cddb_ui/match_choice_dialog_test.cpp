/*
 * Tests CMatchChoiceDialog, which is built from the lines of a CDDB answer. It skips the first,
 * status line and lists each later line's title part, with the first row selected. On OK, Run and
 * Chosen give the selected whole line; on Cancel they give an empty string. The button tests act
 * through test::WhenModalShows, which runs its callback while Run's modal loop is open.
 */
#include "player/dialogs/cddb/match_choice_dialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "tests/cddb_ui/cddb_ui_fixture.h"

namespace kv::dialogs {
namespace {

// A status line, then three entries; the last has a single space, which exercises the display of a
// line without its second space.
const std::vector<std::string> kAnswer = {
    "211 Found inexact matches, list follows (until terminating `.')",
    "rock 1a000001 First Artist / First Album",
    "jazz 1a000002 Second Artist / Caf\xE9 Album",
    "misc nospace",
};

// Collects the list's texts in row order, so a whole list can be compared at once.
std::vector<QString> Entries(CMatchChoiceDialog& dialog) {
  std::vector<QString> entries;
  for (int i = 0; i < dialog.List().count(); ++i) entries.push_back(dialog.List().item(i)->text());
  return entries;
}

TEST(MatchChoiceDialogTest, ShowsTheTitlePartOfEveryLineAfterTheStatusLineWithTheFirstSelected) {
  ui::test::App();
  CMatchChoiceDialog dialog(kAnswer);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Query CDDB..."));
  std::vector<QString> labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels.push_back(label->text());
  EXPECT_EQ(labels, (std::vector<QString>{
                        QStringLiteral("The CDDB server did not find an exact match with the disc. But it has "
                                       "found some close matches."),
                        QStringLiteral("Please choose the best result in the following list :")}));
  // A line without its second space shows what follows its first one.
  EXPECT_EQ(Entries(dialog), (std::vector<QString>{QStringLiteral("First Artist / First Album"),
                                                   QString::fromUtf8("Second Artist / Caf\xC3\xA9 Album"),
                                                   QStringLiteral("nospace")}));
  // With row 0 preselected, an OK without any choice returns kAnswer[1].
  EXPECT_EQ(dialog.List().currentRow(), 0);
}

TEST(MatchChoiceDialogTest, OkGivesTheWholeLineOfTheSelectedEntryAndCancelNothing) {
  ui::test::App();
  struct Case {
    const char* what;
    int row;            // selected before the button
    bool ok;
    std::string chosen;
  };
  const Case cases[] = {
      {"OK on the first entry", 0, true, kAnswer[1]},
      {"OK on the second entry", 1, true, kAnswer[2]},
      {"OK on the last entry", 2, true, kAnswer[3]},
      {"Cancel after choosing", 1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMatchChoiceDialog dialog(kAnswer);
    // The callback runs once the dialog named "matchChoice" shows modally, so Run below is still
    // waiting when the row is set and the button is clicked.
    test::WhenModalShows<CMatchChoiceDialog>(QStringLiteral("matchChoice"), [&c](CMatchChoiceDialog& shown) {
      shown.List().setCurrentRow(c.row);
      auto* buttons = shown.findChild<QDialogButtonBox*>();
      buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(dialog.Run(), c.chosen);
    // Chosen keeps the same value after Run has returned.
    EXPECT_EQ(dialog.Chosen(), c.chosen);
  }
}

}  // namespace
}  // namespace kv::dialogs
