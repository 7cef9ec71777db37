#include "player/display/text_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::display {
namespace {

// What the line shows after each of `steps` scroll steps (the first entry before any step).
std::vector<std::string> Steps(TextLine& line, int steps) {
  std::vector<std::string> shown{line.Shown()};
  for (int i = 0; i < steps; ++i) {
    line.Step();
    shown.push_back(line.Shown());
  }
  return shown;
}

TEST(TextLine, ShortTextsArePaddedAndLongOnesCutToTheCells) {
  struct Case { int cells; std::string text; std::string shown; };
  const Case cases[] = {
      {5, "ab", "ab   "},
      {5, "", "     "},
      {5, "abcde", "abcde"},
      {5, "abcdefg", "abcde"},
      {3, "\xE9t\xE9", "\xE9t\xE9"},  // Windows-1252 bytes pass through untouched
  };
  for (const Case& c : cases) {
    TextLine line(c.cells, true);
    line.SetText(c.text);
    EXPECT_EQ(line.Shown(), c.shown) << c.text;
    EXPECT_EQ(line.Shown().size(), static_cast<size_t>(c.cells));
  }
}

TEST(TextLine, ATextAsLongAsTheCellsStandsStillOneLongerScrolls) {
  TextLine exact(23, true), longer(23, true);
  exact.SetText(std::string(23, 'x'));
  longer.SetText(std::string(22, 'x') + "yz");
  EXPECT_FALSE(exact.Scrolls());
  EXPECT_TRUE(longer.Scrolls());
  const std::vector<std::string> still = Steps(exact, 40);
  for (const std::string& s : still) EXPECT_EQ(s, std::string(23, 'x'));
  const std::vector<std::string> moving = Steps(longer, 13);
  EXPECT_EQ(moving[12], moving[0]) << "twelve steps of pause at the start";
  EXPECT_EQ(moving[13], std::string(21, 'x') + "yz");
}

TEST(TextLine, ScrollsThroughTheGapAndRestsAgainAfterATurn) {
  TextLine line(4, true);
  line.SetText("abcdef");  // 6 characters: a turn is 6 + 5 steps
  std::vector<std::string> shown = Steps(line, 12 + 11 + 14);  // steps 0 .. 37
  // Steps 13.. show positions 1 to 10; at 11 (length + gap) the start comes round, drawn once.
  const std::vector<std::string> expected = {"bcde", "cdef", "def ", "ef  ", "f   ", "    ",
                                             "    ", "   a", "  ab", " abc", "abcd"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[13 + i], expected[i]) << "step " << 13 + i;
  // Then the pause of a new text: twelve more steps at the start, then it moves on.
  for (int i = 24; i <= 36; ++i) EXPECT_EQ(shown[static_cast<size_t>(i)], "abcd") << "step " << i;
  EXPECT_EQ(shown[37], "bcde");
}

TEST(TextLine, LineThreeGoesRoundWithoutThePause) {
  TextLine line(4, false);
  line.SetText("abcdef");
  std::vector<std::string> shown = Steps(line, 12 + 11 + 1);
  EXPECT_EQ(shown[23], "abcd");  // back at the start once
  EXPECT_EQ(shown[24], "bcde");  // and straight on
}

TEST(TextLine, ANewTextStartsOverTheSameTextKeepsItsPlace) {
  TextLine line(4, true);
  line.SetText("abcdef");
  Steps(line, 14);
  EXPECT_EQ(line.Shown(), "cdef");
  line.SetText("abcdef");
  EXPECT_EQ(line.Shown(), "cdef");
  line.SetText("ghijkl");
  EXPECT_EQ(line.Position(), TextLine::kStartPosition);
  EXPECT_EQ(line.Shown(), "ghij");
}

TEST(TextLine, FewerCellsMakeATextScrollThatFittedBefore) {
  TextLine line(23, true);
  line.SetText("Twenty characters long");  // 22
  EXPECT_FALSE(line.Scrolls());
  line.SetCells(19);
  EXPECT_TRUE(line.Scrolls());
  EXPECT_EQ(line.Shown(), "Twenty characters l");
}

}  // namespace
}  // namespace kv::display
