/*
 * Tests FromAnsi and ToAnsi as exact inverses on code-page text. An empty string maps to a null
 * QString. A character the code page lacks becomes one question mark.
 */
#include "player/ui/qt_text.h"

#include <gtest/gtest.h>

namespace kv::ui {
namespace {

TEST(QtText, WindowsCodePageTextsMeetQtStrings) {
  struct Case { std::string ansi; QString text; };
  const Case cases[] = {
      {"Caf\xE9 No\xEBl", QStringLiteral(u"Café Noël")},
      {"\x80 5 \x96 \x93quoted\x94", QStringLiteral(u"€ 5 – “quoted”")},
      {"\xC6sop \xDF \xFF", QStringLiteral(u"Æsop ß ÿ")},
      {"", QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromAnsi(c.ansi), c.text) << c.ansi;
    EXPECT_EQ(ToAnsi(c.text), c.ansi) << c.ansi;
  }
}

TEST(QtText, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // The two characters outside the code page give two question marks, and the ASCII text passes
  // through unchanged.
  EXPECT_EQ(ToAnsi(QStringLiteral(u"日本 ok")), "?? ok");
  EXPECT_EQ(ToAnsi(QStringLiteral(u"\U0001F3B5 note")), "? note");  // one character, two UTF-16 units
}

}  // namespace
}  // namespace kv::ui
