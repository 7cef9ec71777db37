// Fitting and wrapping text to a width.

#include <gtest/gtest.h>

#include <algorithm>

#include "player/report/text_fit.h"
#include "tests/report/fake_painter.h"

namespace kv::report {
namespace {

using testing::FakePainter;

// 12 points at 72 dpi: every byte is 6 pixels wide.
FakePainter SixPixelFont() {
  FakePainter p;
  p.metrics = PageMetrics{1000, 1000, 72, 72};
  p.SetFont(FontSpec{12, false});
  return p;
}

TEST(TextFitTest, FitToWidthKeepsTheLongestStartThatFits) {
  const FakePainter p = SixPixelFont();
  struct Case {
    const char* text;
    int width;
    const char* expected;
  } cases[] = {
      {"abcdef", 36, "abcdef"}, {"abcdef", 35, "abcde"}, {"abcdef", 6, "a"},
      {"abcdef", 5, ""},        {"abcdef", 0, ""},       {"", 10, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FitToWidth(p, c.text, c.width), c.expected) << c.text << " " << c.width;
}

TEST(TextFitTest, WrapBreaksBetweenWordsAtLineEndsAndInsideWordsTooWide) {
  const FakePainter p = SixPixelFont();
  using Lines = std::vector<std::string>;
  struct Case {
    const char* text;
    int width;
    Lines expected;
  } cases[] = {
      {"one two three", 60, {"one two", "three"}},
      {"one two three", 78, {"one two three"}},
      {"  one   two  ", 60, {"one two"}},  // a run of blanks becomes one space
      {"one\ntwo\r\nthree\rfour", 600, {"one", "two", "three", "four"}},
      {"one\n\nthree", 600, {"one", "", "three"}},
      {"one\r\n", 600, {"one"}},
      {"abcdefghijklmnop", 30, {"abcde", "fghij", "klmno", "p"}},
      {"go abcdefghijkl x", 30, {"go", "abcde", "fghij", "kl x"}},
      {"abc", 0, {"a", "b", "c"}},  // narrower than a byte: one byte a line, never stuck
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(p, c.text, c.width), c.expected) << c.text << " " << c.width;
}

TEST(TextFitTest, EveryWrappedLineFitsAndNoByteOfAWordIsLost) {
  const FakePainter p = SixPixelFont();
  const std::string word(1000, 'w');
  const std::string text = "short " + word + " end";
  for (const int width : {6, 7, 60, 61, 299}) {
    const std::vector<std::string> lines = WrapText(p, text, width);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(p.TextWidth(line), width);
      joined += line;
    }
    EXPECT_EQ(joined.find(word), joined.find('w')) << width;
    EXPECT_EQ(std::count(joined.begin(), joined.end(), 'w'), 1000) << width;
  }
}

}  // namespace
}  // namespace kv::report
