// The database manager driven on the offscreen platform over a real database.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "player/dialogs/dbmanager/database_manager.h"
#include "player/dialogs/dbmanager/manager_lists.h"
#include "player/dialogs/dbmanager/small_dialogs.h"
#include "tests/database/db_fixture.h"
#include "tests/dbmanager_ui/manager_fixture.h"

namespace kv::dialogs::testing {
namespace {

using Kind = test::FakePrompter::Kind;

// Display text of column 0 of every row, from top to bottom.
QStringList Rows(const QAbstractItemModel& model) {
  QStringList rows;
  for (int r = 0; r < model.rowCount(); ++r) rows << model.index(r, 0).data().toString();
  return rows;
}

// Empty when the view has no current index.
QString CaretText(QListView& view) { return view.currentIndex().data().toString(); }

// Matches the full text, mnemonic ampersand included; a missing action is a failure and gives
// null.
QAction* Action(QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions())
    if (a->text() == text) return a;
  ADD_FAILURE() << text.toStdString();
  return nullptr;
}

TEST(DiscItemText, LengthInParenthesesAndTrackCount) {
  struct Case {
    std::string title;
    int seconds;
    const char* expected;
  } cases[] = {
      {"Long One", 3725, "Long One (1:02:05)"},
      {"Short One", 245, "Short One (4:05)"},
      {"Timeless", 0, "Timeless"},
      {"", 60, "<untitled> (1:00)"},
      {"Hour", 3600, "Hour (1:00:00)"},
  };
  // 3725 s is 1 h 2 min 5 s, shown with hours as 1:02:05; under an hour only minutes and seconds
  // show; zero seconds drops the parentheses; an empty title becomes <untitled>.
  for (const Case& c : cases) {
    db::CIndexObject disc(1, 2, 256, c.title, "A", "rock", 12, c.seconds);
    EXPECT_EQ(DiscItemTitle(disc), c.expected) << c.seconds;
    EXPECT_EQ(DiscItemTracks(disc), "12 Tracks");
  }
}

// Nothing is queued with Then, so any dialog a command opened here would count as a failure.
TEST_F(ManagerTest, AnEmptyDatabaseShowsZeroAndNothingToSelect) {
  DatabaseManager manager(*context);
  EXPECT_EQ(manager.windowTitle(), QStringLiteral("Disc Database Manager"));
  EXPECT_EQ(manager.TotalText(), QStringLiteral("0"));
  EXPECT_EQ(manager.Artists().rowCount(), 0);
  EXPECT_EQ(manager.Discs().rowCount(), 0);
  EXPECT_FALSE(Action(*manager.MakeArtistMenu(), QStringLiteral("Select &All"))->isEnabled());
  EXPECT_FALSE(Action(*manager.MakeDiscMenu(), QStringLiteral("Select &All"))->isEnabled());
  // The commands that need a selection do nothing (no dialog comes).
  manager.DeleteDiscs();
  manager.DeleteArtists();
  manager.DiscProperties();
  manager.ArtistProperties();
  EXPECT_FALSE(manager.ManagerChanged());
}

TEST_F(ManagerTest, ListsShowArtistsVariousFirstAndTheDiscsOfTheCaretArtistByTitle) {
  Save(0x11, 1, "zebra", "Red Band");
  Save(0x12, 2, "Apple", "red band");
  Save(0x13, 3, "Tide", "Blue Ocean Trio");
  Save(0x14, 4, "Mix", "Various Artists");
  Save(0x15, 5, "Nameless", "");
  DatabaseManager manager(*context);
  // The first two artists differ only in case and show as one row; the disc with no artist gives
  // no row but still counts in the total of 5.
  EXPECT_EQ(manager.TotalText(), QStringLiteral("5"));
  // Various Artists heads the list, ahead of the other names.
  EXPECT_EQ(Rows(manager.Artists()),
            (QStringList{QStringLiteral("Various Artists"), QStringLiteral("Blue Ocean Trio"),
                         QStringLiteral("red band")}));
  // The first artist is selected and its discs shown, the first one selected.
  EXPECT_EQ(CaretText(manager.ArtistList()), QStringLiteral("Various Artists"));
  manager.ArtistList().setCurrentIndex(manager.Artists().index(2, 0));
  // Titles sort without regard to case, so Apple comes before zebra; each shows 6:40, from two
  // tracks of 200 s.
  EXPECT_EQ(Rows(manager.Discs()), (QStringList{QStringLiteral("Apple (6:40)"), QStringLiteral("zebra (6:40)")}));
  EXPECT_EQ(CaretText(manager.DiscList()), QStringLiteral("Apple (6:40)"));
  EXPECT_TRUE(Action(*manager.MakeDiscMenu(), QStringLiteral("Select &All"))->isEnabled());
  // Sort by Last Name: stored in the settings, the list rebuilt, the artist kept.
  manager.SetSortOnLastName(true);
  EXPECT_EQ(session->Current().sortOnLastName, 1);
  EXPECT_TRUE(Child<QCheckBox>(manager, "sortOnLastName")->isChecked());
  EXPECT_TRUE(Action(*manager.MakeArtistMenu(), QStringLiteral("Sort by &Last Name"))->isChecked());
  // Sorting on last name shows the last word first and the rest in parentheses; Various Artists
  // still heads the list.
  EXPECT_EQ(Rows(manager.Artists()), (QStringList{QStringLiteral("Artists (Various)"), QStringLiteral("band (red)"),
                                                  QStringLiteral("Trio (Blue Ocean)")}));
  // The caret stays on the same artist under its new text.
  EXPECT_EQ(CaretText(manager.ArtistList()), QStringLiteral("band (red)"));
  manager.ArtistList().setCurrentIndex(manager.Artists().index(2, 0));
  // The artist is remembered for the next opening.
  DatabaseManager again(*context);
  // A second manager over the same context and memory opens on the artist that was last made
  // current.
  EXPECT_EQ(CaretText(again.ArtistList()), QStringLiteral("Trio (Blue Ocean)"));
  EXPECT_EQ(Rows(again.Discs()), QStringList{QStringLiteral("Tide (6:40)")});
}

TEST_F(ManagerTest, OpenedOnADiscSelectsItsArtistAndTheDisc) {
  Save(0x21, 1, "One", "Alpha");
  Save(0x22, 2, "Two", "Beta");
  Save(0x23, 3, "Three", "Beta");
  // The ids and the artist name together pick the disc to open on.
  DatabaseManager manager(*context, DiscToShow{0x23, 3, "Beta"});
  EXPECT_EQ(CaretText(manager.ArtistList()), QStringLiteral("Beta"));
  EXPECT_EQ(CaretText(manager.DiscList()), QStringLiteral("Three (6:40)"));
}

TEST_F(ManagerTest, DeletingTheLastDiscOfAnArtistRemovesTheArtistAndCancelKeepsIt) {
  Save(0x31, 1, "Keep Me", "Alpha");
  Save(0x32, 2, "Only Disc", "Beta");
  Save(0x33, 3, "Other", "Gamma");
  const std::string before = test::ReadFile(Discs().DatabasePath());
  DatabaseManager manager(*context);
  manager.ArtistList().setCurrentIndex(manager.Artists().index(1, 0));  // Beta
  ASSERT_EQ(CaretText(manager.DiscList()), QStringLiteral("Only Disc (6:40)"));
  QStringList listed;
  // Rejecting the confirmation must leave the file unchanged byte for byte.
  Then([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Deleting disc(s)"));
    listed = Rows(*Child<QListWidget>(d, "items")->model());
    return int(QDialog::Rejected);
  });
  manager.DeleteDiscs();
  EXPECT_EQ(listed, QStringList{QStringLiteral("Only Disc (6:40)")});
  EXPECT_EQ(test::ReadFile(Discs().DatabasePath()), before);
  EXPECT_FALSE(manager.ManagerChanged());
  Then([](QDialog& d) {
    // Clicking the dialog's delete button sets its result, which the answer passes back.
    Child<QPushButton>(d, "delete")->click();
    return d.result();
  });
  manager.DeleteDiscs();
  EXPECT_TRUE(manager.ManagerChanged());
  EXPECT_EQ(Rows(manager.Artists()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
  // The artist at the former position is selected, its discs shown.
  EXPECT_EQ(CaretText(manager.ArtistList()), QStringLiteral("Gamma"));
  EXPECT_EQ(Rows(manager.Discs()), QStringList{QStringLiteral("Other (6:40)")});
  EXPECT_EQ(manager.TotalText(), QStringLiteral("2"));
  // The record is dead in the file, as kvcd db delete leaves it.
  EXPECT_EQ(Discs().Index().FirstMatching(0x32, 2), db::DiscIndex::kNoEntry);
  for (const db::testing::Live& record : db::testing::Walk(Discs().DatabasePath()))
    EXPECT_NE(record.title == "Only Disc", record.cddbId != 0 || record.internalId != 0);
  // Deleting marks the record in place, so the file keeps its size.
  EXPECT_EQ(test::ReadFile(Discs().DatabasePath()).size(), before.size());
}

// i % 7 spreads the hundred discs over seven artists.
TEST_F(ManagerTest, DeletingEveryArtistOfAHundredDiscsPacksAfterwards) {
  for (int i = 0; i < 100; ++i)
    Save(0x1000 + i, 1000 + i, "Disc " + std::to_string(i), "Artist " + std::to_string(i % 7));
  // The append count starts from zero, so the counts checked below come from this test alone.
  Discs().AppendCount().Set(0);
  DatabaseManager manager(*context);
  ASSERT_EQ(manager.Artists().rowCount(), 7);
  manager.ArtistList().selectAll();
  QStringList listed;
  Then([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Deleting artist(s)"));
    listed = Rows(*Child<QListWidget>(d, "items")->model());
    return int(QDialog::Accepted);
  });
  manager.DeleteArtists();
  EXPECT_EQ(listed.size(), 7);
  // Deleting all hundred discs leads to exactly one worker run, the pack, which sets the append
  // count back to zero.
  EXPECT_EQ(runs, std::vector<QString>{QStringLiteral("Pack and Reindex database...")});
  EXPECT_EQ(manager.TotalText(), QStringLiteral("0"));
  EXPECT_EQ(manager.Artists().rowCount(), 0);
  EXPECT_EQ(Discs().AppendCount().Get(), 0);
  // Packed: the header alone.
  EXPECT_EQ(std::filesystem::file_size(Discs().DatabasePath()), db::kDatabaseHeaderSize);
}

TEST_F(ManagerTest, DeletingFewerArtistsDoesNotPack) {
  // Four discs go to Gone and six to Stays; Gone sorts first, as row 0.
  for (int i = 0; i < 10; ++i) Save(0x2000 + i, 2000 + i, "Disc " + std::to_string(i), i < 4 ? "Gone" : "Stays");
  Discs().AppendCount().Set(0);
  DatabaseManager manager(*context);
  manager.ArtistList().setCurrentIndex(manager.Artists().index(0, 0));  // Gone
  Then([](QDialog&) { return int(QDialog::Accepted); });
  manager.DeleteArtists();
  EXPECT_TRUE(runs.empty());
  // Four deletions add four to the count and start no pack.
  EXPECT_EQ(Discs().AppendCount().Get(), 4);
  EXPECT_EQ(Rows(manager.Artists()), QStringList{QStringLiteral("Stays")});
  EXPECT_EQ(manager.TotalText(), QStringLiteral("6"));
}

TEST_F(ManagerTest, RenamingAnArtistByCaseOnlyRewritesEveryDiscOfIt) {
  Save(0x41, 1, "First", "red band");
  Save(0x42, 2, "Second", "Red Band");
  Save(0x43, 3, "Third", "RED BAND");
  Save(0x44, 4, "Elsewhere", "Other");
  Discs().AppendCount().Set(0);
  DatabaseManager manager(*context);
  // The three case variants of the name show as one row.
  ASSERT_EQ(Rows(manager.Artists()), (QStringList{QStringLiteral("Other"), QStringLiteral("RED BAND")}));
  manager.ArtistList().setCurrentIndex(manager.Artists().index(1, 0));
  Then([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Artist Properties"));
    // The sheet counts all three discs of the case variants.
    EXPECT_EQ(Child<QLabel>(d, "total")->text(), QStringLiteral("Total 3 disc(s)"));
    Child<QLineEdit>(d, "name")->setText(QStringLiteral("Red Band"));
    return int(QDialog::Accepted);
  });
  manager.ArtistProperties();
  EXPECT_TRUE(manager.ManagerChanged());
  EXPECT_EQ(Rows(manager.Artists()), (QStringList{QStringLiteral("Other"), QStringLiteral("Red Band")}));
  EXPECT_EQ(CaretText(manager.ArtistList()), QStringLiteral("Red Band"));
  EXPECT_EQ(memory.rememberedArtist, "Red Band");
  for (std::int32_t id : {1, 2, 3}) {
    db::CDisqueObject disc;
    disc.CddbId = 0x40 + id;
    disc.InternalId = id;
    ASSERT_TRUE(Discs().LoadFromDatabase(disc));
    EXPECT_EQ(disc.Artist, "Red Band") << id;
  }
  // Each disc saved once more and counted twice; the index saved.
  EXPECT_EQ(Discs().AppendCount().Get(), 6);
  // Four records saved plus one rewritten copy for each of the three renamed discs: the walk also
  // counts the records the rename left behind.
  EXPECT_EQ(db::testing::Walk(Discs().DatabasePath()).size(), 7u);
  Reopen();
  // After reopening, the saved index gives the new name for all three discs and for its first view
  // entry.
  EXPECT_EQ(Discs().DiscsOfArtist("Red Band").size(), 3u);
  EXPECT_EQ(Discs().Index().ViewAt(0).Artist, "Red Band");
}

TEST_F(ManagerTest, ARenameThatReachesTheCountPacksOnceAfterwards) {
  for (int i = 0; i < 30; ++i) Save(0x3000 + i, 3000 + i, "Disc " + std::to_string(i), "Old Name");
  // Starting at 50 with 30 discs counted twice each ends at 110.
  Discs().AppendCount().Set(50);
  DatabaseManager manager(*context);
  Then([](QDialog& d) {
    Child<QLineEdit>(d, "name")->setText(QStringLiteral("New Name"));
    return int(QDialog::Accepted);
  });
  manager.ArtistProperties();
  // 50 + 2 x 30 passes 100 on the way: no pack in the middle, one at the end.
  EXPECT_EQ(runs, std::vector<QString>{QStringLiteral("Pack and Reindex database...")});
  EXPECT_EQ(Discs().AppendCount().Get(), 0);
  // After the pack only the 30 rewritten records remain.
  EXPECT_EQ(db::testing::Walk(Discs().DatabasePath()).size(), 30u);
  EXPECT_EQ(Discs().DiscsOfArtist("New Name").size(), 30u);
  EXPECT_EQ(Rows(manager.Artists()), QStringList{QStringLiteral("New Name")});
}

TEST_F(ManagerTest, ABlankArtistShowsTheMessageAndReopensTheSheet) {
  Save(0x51, 1, "Sheet Disc", "Before");
  Save(0x52, 2, "Neighbour", "Before");
  DatabaseManager manager(*context);
  // Titles sort Neighbour then Sheet Disc, so row 1 is the disc under test.
  manager.DiscList().setCurrentIndex(manager.Discs().index(1, 0));
  ASSERT_EQ(CaretText(manager.DiscList()), QStringLiteral("Sheet Disc (6:40)"));
  int shown = 0;
  editDisc = [&](db::CDisqueObject& copy) {
    EXPECT_EQ(copy.Title, "Sheet Disc");
    // The first edit leaves a blank artist, the second a name padded with spaces.
    copy.Artist = ++shown == 1 ? "   " : "  After  ";
    return true;
  };
  manager.DiscProperties();
  // The blank answer brings one message and a second opening of the editor, which got the artist
  // trimmed to empty; the padded name is saved trimmed, as After.
  EXPECT_EQ(shown, 2);
  // The second opening shows the copy as the user left it.
  EXPECT_EQ(edits, (std::vector<std::string>{"Before", ""}));
  EXPECT_EQ(prompter.Texts(Kind::Inform),
            std::vector<std::string>{"The artist name is empty. You must enter a valid artist name."});
  EXPECT_TRUE(manager.ManagerChanged());
  EXPECT_EQ(Rows(manager.Artists()), (QStringList{QStringLiteral("After"), QStringLiteral("Before")}));
  EXPECT_EQ(CaretText(manager.ArtistList()), QStringLiteral("After"));
  EXPECT_EQ(CaretText(manager.DiscList()), QStringLiteral("Sheet Disc (6:40)"));
  // Cancel writes nothing.
  const std::string before = test::ReadFile(Discs().DatabasePath());
  // An editor that returns false counts as a cancel, even though it changed the copy.
  editDisc = [](db::CDisqueObject& copy) {
    copy.Title = "Not Kept";
    return false;
  };
  manager.DiscProperties();
  EXPECT_EQ(test::ReadFile(Discs().DatabasePath()), before);
}

TEST_F(ManagerTest, TheCommandClosesWithChangesAndTheCallerSavesAndReloads) {
  Save(0x61, 1, "Kept", "Alpha");
  Save(0x62, 2, "Deleted", "Alpha");
  std::vector<std::string> calls;
  // The caller's hooks are recorded in order; reload records unsaved if the index has changes that
  // were never written to its file.
  context->saveCurrentDisc = [&] { calls.push_back("save"); };
  context->reloadCurrentDisc = [&] {
    calls.push_back(Discs().IndexChanged() && !std::filesystem::exists(Discs().IndexPath()) ? "unsaved" : "reload");
  };
  Then([](QDialog& d) {
    auto& manager = static_cast<DatabaseManager&>(d);
    // Row 0 is Deleted, which sorts before Kept; only the caret moves, and nothing is deleted in
    // this run.
    manager.DiscList().setCurrentIndex(manager.Discs().index(0, 0));  // Deleted
    return int(QDialog::Accepted);
  });
  // A run with no change returns false, and only the save hook is called.
  EXPECT_FALSE(RunDatabaseManager(*context, nullptr));
  EXPECT_EQ(calls, std::vector<std::string>{"save"});
  Then([this](QDialog& d) {
    auto& manager = static_cast<DatabaseManager&>(d);
    // The confirmation that DeleteDiscs opens needs its own answer, queued before the call.
    Then([](QDialog&) { return int(QDialog::Accepted); });
    manager.DeleteDiscs();
    return int(QDialog::Accepted);
  });
  // With a deletion the run returns true, and reload follows the second save.
  EXPECT_TRUE(RunDatabaseManager(*context, nullptr));
  EXPECT_EQ(calls, (std::vector<std::string>{"save", "save", "reload"}));
  Reopen();
  // The deletion still holds after reopening: one disc is left in the index.
  EXPECT_EQ(Discs().Index().Count(), 1u);
}

}  // namespace
}  // namespace kv::dialogs::testing
