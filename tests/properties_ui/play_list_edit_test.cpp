#include "player/dialogs/properties/play_list_edit.h"

#include <gtest/gtest.h>

#include "tests/properties_ui/sheet_fixture.h"

namespace kv::dialogs {
namespace {

TEST(PlayListEdit, MovesWithinThePlayList) {
  // The list A B C D as tracks 0 1 2 3: an entry goes before the line it is dropped on.
  struct Case {
    int from, before;
    PlayList expected;
    int selected;
  };
  const Case cases[] = {
      {1, 3, {0, 2, 1, 3}, 2},    // down: before D
      {3, 0, {3, 0, 1, 2}, 0},    // the last to the top
      {0, 1, {0, 1, 2, 3}, 0},    // onto the line after it: stays
      {1, 1, {0, 1, 2, 3}, 1},    // onto itself
      {0, -1, {1, 2, 3, 0}, 3},   // below the last line: appended
      {3, -1, {0, 1, 2, 3}, 3},   // the last, appended again
      {2, 7, {0, 1, 3, 2}, 3},    // a row past the end counts as none
      {4, 0, {0, 1, 2, 3}, -1},   // no such entry: nothing
      {-1, 2, {0, 1, 2, 3}, -1},
  };
  for (const Case& c : cases) {
    PlayList list{0, 1, 2, 3};
    EXPECT_EQ(MoveEntry(list, c.from, c.before), c.selected) << c.from << " before " << c.before;
    EXPECT_EQ(list, c.expected) << c.from << " before " << c.before;
  }
}

TEST(PlayListEdit, InsertAppendAndRemoveKeepASensibleSelection) {
  PlayList list{4, 4};
  EXPECT_EQ(InsertEntry(list, 7, 1), 1);
  EXPECT_EQ(list, (PlayList{4, 7, 4}));
  EXPECT_EQ(InsertEntry(list, 2, -1), 3);
  EXPECT_EQ(InsertEntry(list, 1, 9), 4);
  EXPECT_EQ(AppendEntry(list, 4), 5) << "repeats are allowed";
  EXPECT_EQ(list, (PlayList{4, 7, 4, 2, 1, 4}));

  struct Case {
    int row;
    PlayList expected;
    int selected;
  };
  const Case removals[] = {
      {1, {4, 4, 2, 1, 4}, 1},  // the same row
      {4, {4, 4, 2, 1}, 3},     // the last: the new last
      {7, {4, 4, 2, 1}, -1},    // no such row
      {0, {4, 2, 1}, 0},
  };
  for (const Case& c : removals) {
    EXPECT_EQ(RemoveEntry(list, c.row), c.selected) << c.row;
    EXPECT_EQ(list, c.expected) << c.row;
  }
  PlayList one{3};
  EXPECT_EQ(RemoveEntry(one, 0), -1) << "nothing left to select";
  EXPECT_TRUE(one.empty());
}

TEST(PlayListEdit, TotalsCountEveryEntryAndTheLengthsOfTheTracksTheyName) {
  db::CDisqueObject disc;
  test::MakeDisc(disc, 3, 1500);
  disc.Tracks[2].LengthSeconds = 0;
  disc.PlayList = {0, 1, 0, 2, 9};  // 9 names no track
  const PlayListTotals totals = TotalsOf(disc);
  EXPECT_EQ(totals.entries, 5);
  EXPECT_EQ(totals.seconds, 4500);
  disc.PlayList.clear();
  EXPECT_EQ(TotalsOf(disc).seconds, 0);
  EXPECT_EQ(TotalsOf(disc).entries, 0);
}

}  // namespace
}  // namespace kv::dialogs
