/*
 * Checks the mapping from characters and bytes to glyphs of the skin's character sheet.
 * GlyphCharacters lists one character per glyph, starting with the blank. GlyphOf finds a
 * character's glyph, and GlyphTable gives a glyph for each of the 256 byte values. The tests check
 * that these three agree, that printable ASCII keeps its order, and that bytes without a glyph of
 * their own fall back to a close character or to the blank.
 */
#include "player/skin/glyph_table.h"

#include <gtest/gtest.h>

#include <set>

#include "player/skin/skin_layout.h"

namespace kv::skin {
namespace {

TEST(GlyphTable, EveryGlyphShowsTheCharacterThatSelectsIt) {
  const std::string_view chars = GlyphCharacters();
  // Glyph n is shown by chars[n], so the string must hold exactly one character per glyph.
  ASSERT_EQ(chars.size(), static_cast<std::size_t>(kGlyphCount));
  EXPECT_EQ(chars[0], ' ');
  std::set<char> seen;
  for (int n = 0; n < kGlyphCount; ++n) {
    // A repeated character would leave GlyphOf with two glyphs to choose from.
    EXPECT_TRUE(seen.insert(chars[n]).second) << "glyph " << n << " repeats a character";
    EXPECT_EQ(GlyphOf(chars[n]), n) << "glyph " << n;
  }
}

TEST(GlyphTable, PrintableAsciiHasItsOwnGlyphInOrder) {
  // The glyph index is the character minus the blank, e.g. '!' (33) gives 1 and '~' (126) gives
  // 94.
  for (int c = '!'; c <= '~'; ++c) EXPECT_EQ(GlyphOf(static_cast<char>(c)), c - ' ') << static_cast<char>(c);
  EXPECT_EQ(GlyphOf(' '), 0);
}

TEST(GlyphTable, EveryByteSelectsAGlyphOfTheSheet) {
  // Every byte must land inside the sheet, including bytes that only fall back to the blank.
  for (int b = 0; b < 256; ++b) EXPECT_LT(GlyphTable()[b], kGlyphCount) << b;
  EXPECT_LE(kGlyphCount, kGlyphCapacity);
}

TEST(GlyphTable, CharactersWithoutAGlyphShowACloseOneOrTheBlank) {
  struct Case { unsigned char in; char shownAs; };
  const Case cases[] = {
      // accented letters: their base letter, both cases
      {0xC9, 'E'}, {0xE9, 'e'}, {0xC0, 'A'}, {0xE5, 'a'}, {0xD6, 'O'}, {0xF6, 'o'}, {0xD1, 'N'},
      {0xF1, 'n'}, {0xC7, 'C'}, {0xE7, 'c'}, {0xDC, 'U'}, {0xFC, 'u'}, {0xCF, 'I'}, {0xEE, 'i'},
      {0xDD, 'Y'}, {0xFF, 'y'}, {0x9F, 'Y'}, {0x8A, 'S'}, {0x9A, 's'}, {0x8E, 'Z'}, {0x9E, 'z'},
      {0xD8, 'O'}, {0xF8, 'o'}, {0x8C, 'O'}, {0x9C, 'o'}, {0xD0, 'D'}, {0xF0, 'd'},
      // typographic punctuation: the plain form
      {0x91, '\''}, {0x92, '\''}, {0x93, '"'}, {0x94, '"'}, {0x96, '-'}, {0x97, '-'}, {0x85, '.'},
      {0x82, ','}, {0x84, '"'}, {0x8B, '<'}, {0x9B, '>'}, {0xB4, '\''}, {0xB2, '2'}, {0xB9, '1'},
      {0x95, '\xB7'},
      // nothing close: the blank
      {0x00, ' '}, {0x0A, ' '}, {0x1F, ' '}, {0x7F, ' '}, {0x81, ' '}, {0x8D, ' '}, {0x90, ' '},
      {0x99, ' '}, {0xA0, ' '}, {0xA4, ' '}, {0xA7, ' '}, {0xB6, ' '}, {0xBD, ' '},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GlyphTable()[c.in], GlyphOf(c.shownAs)) << "byte 0x" << std::hex << int{c.in};
}

TEST(GlyphTable, LettersWithoutABaseLetterAndCommonSignsHaveTheirOwnGlyph) {
  for (unsigned char c : {0xC6, 0xE6, 0xDF, 0x80, 0xA3, 0xA9, 0xB0, 0xBF, 0xB7}) {
    const int g = GlyphTable()[c];
    // '~' - ' ' is 94, so these glyphs lie beyond the printable ASCII run.
    EXPECT_GT(g, '~' - ' ') << std::hex << int{c};
    // The character listed for that glyph is the byte itself, not a fallback.
    EXPECT_EQ(static_cast<unsigned char>(GlyphCharacters()[g]), c) << std::hex << int{c};
  }
}

}  // namespace
}  // namespace kv::skin
