/*
 * Checks where the panel's digit cells stand and what they show for times, track numbers and entry
 * counts. Each layout function turns a number into a vector of cells, each holding an x, a y, a
 * value and a font. CellsText reads such a vector back as characters, so the table cases can
 * compare plain texts.
 */
#include "player/display/digit_layout.h"

#include <gtest/gtest.h>

namespace kv::display {
namespace {

// Go in a cell's value slot where a digit would, so the expected vectors read like the panel.
constexpr int B = DigitCell::kBlank;
constexpr int C = DigitCell::kColon;

// The digit pitch is 12 pixels and a colon takes 5: 201, 213, 225, 230, 242. The layout with hours
// uses the same pitch but ends at 250.
TEST(DigitLayout, NormalTimeWithoutHoursStandsEightPixelsLeftOfTheHourLayout) {
  // 1:23: the seconds units at (242, 61), every other cell counted leftwards from them.
  const std::vector<DigitCell> want = {
      {201, 61, B}, {213, 61, 1}, {225, 61, C}, {230, 61, 2}, {242, 61, 3}};
  // 83 seconds is 1 minute 23, so the minutes tens cell is blank rather than 0.
  EXPECT_EQ(NormalTime(83), want);
}

TEST(DigitLayout, NormalTimeWithHoursEndsWithTheUnitsAt250) {
  // 1:02:03: hours digit, second colon, and a minutes tens shown even when 0.
  const std::vector<DigitCell> want = {{192, 61, 1}, {204, 61, C}, {209, 61, 0}, {221, 61, 2},
                                       {233, 61, C}, {238, 61, 0}, {250, 61, 3}};
  // 3723 seconds is 1 h 2 min 3 s, laid out at 192, 204, 209, 221, 233, 238 and 250.
  EXPECT_EQ(NormalTime(3723), want);
}

TEST(DigitLayout, TimeTexts) {
  struct Case { int seconds; const char* normal; const char* compact; };
  // For 99*3600+61 the total is 5941 minutes; with hours giving 0 the two-field form shows 5941
  // modulo 100, which is 41.
  const Case cases[] = {
      {0, " 0:00", " 0:00"},
      {-5, " 0:00", " 0:00"},       // never below zero
      {9, " 0:09", " 0:09"},
      {83, " 1:23", " 1:23"},
      {600, "10:00", "10:00"},
      {3599, "59:59", "59:59"},
      {3600, "1:00:00", "60:00"},     // the compact panel has no hours
      {4460, "1:14:20", "74:20"},     // a full disc
      {99 * 3600 + 61, "41:01", "41:01"},  // hours count modulo 99: none here, minutes show two digits
      {105 * 3600, "6:00:00", " 0:00"},    // 105 h shows 6 h; the compact minutes count modulo 100
  };
  // Each case runs through both panels, and streaming the seconds names the failing case.
  for (const Case& c : cases) {
    EXPECT_EQ(CellsText(NormalTime(c.seconds)), c.normal) << c.seconds;
    EXPECT_EQ(CellsText(CompactTime(c.seconds)), c.compact) << c.seconds;
  }
}

TEST(DigitLayout, CompactTimeEndsAtItsUnitsCell) {
  // In the compact panel, Medium-font digits stand 8 pixels apart and the colon takes 4, giving
  // 24, 32, 40, 44 and 52 on row 10; 12:05 keeps its minutes tens.
  const std::vector<DigitCell> want = {{24, 10, 1, DigitFont::Medium}, {32, 10, 2, DigitFont::Medium},
                                       {40, 10, C, DigitFont::Medium}, {44, 10, 0, DigitFont::Medium},
                                       {52, 10, 5, DigitFont::Medium}};
  EXPECT_EQ(CompactTime(12 * 60 + 5), want);
}

TEST(DigitLayout, TrackNumberAndEntryCountStandLeftAligned) {
  struct Case { int number; int tens; int units; };
  // Left-aligned means a one-digit number fills the tens cell and blanks the units, so 3 reads "3
  // ". Zero blanks both cells.
  const Case cases[] = {{3, 3, B}, {12, 1, 2}, {10, 1, 0}, {0, B, B}, {99, 9, 9}};
  for (const Case& c : cases) {
    const std::vector<DigitCell> track = NormalTrackNumber(c.number);
    const std::vector<DigitCell> want = {{289, 62, c.tens}, {301, 62, c.units}};
    EXPECT_EQ(track, want) << c.number;
    const std::vector<DigitCell> count = NormalEntryCount(c.number);
    // The entry count uses Medium digits 8 pixels apart; the track number uses the default font,
    // 12 apart.
    const std::vector<DigitCell> wantCount = {{336, 62, c.tens, DigitFont::Medium},
                                              {344, 62, c.units, DigitFont::Medium}};
    EXPECT_EQ(count, wantCount) << c.number;
  }
}

// Unlike the normal panel, 3 reads "03" here, while 0 still gives two blanks.
TEST(DigitLayout, CompactTrackNumberAlwaysShowsItsTens) {
  EXPECT_EQ(CellsText(CompactTrackNumber(3)), "03");
  EXPECT_EQ(CellsText(CompactTrackNumber(12)), "12");
  EXPECT_EQ(CellsText(CompactTrackNumber(0)), "  ");
  // The two cells stand 6 pixels apart, from x 65 to 71, on row 16.
  EXPECT_EQ(CompactTrackNumber(7).front().x, 65);
  EXPECT_EQ(CompactTrackNumber(7).back().x, 71);
  EXPECT_EQ(CompactTrackNumber(7).back().y, 16);
}

}  // namespace
}  // namespace kv::display
