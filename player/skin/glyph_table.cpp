#include "player/skin/glyph_table.h"

#include <string>

#include "player/skin/skin_layout.h"

namespace kv::skin {
namespace {

static_assert(kGlyphCount <= kGlyphCapacity, "the glyph rows of the sheet hold every glyph");

// Glyphs past ASCII: currency, marks and the letters that have no base letter to fall back to.
constexpr std::string_view kExtraGlyphs =
    "\x80\xA3\xA5\xA2\xA9\xAE\xB0\xB1\xD7\xF7\xAB\xBB\xA1\xBF\xB5\xDF\xC6\xE6\xB7";

// Characters shown by another glyph's character: pairs of (character, stand-in).
constexpr std::string_view kStandIns =
    // punctuation and symbols
    "\x82,\x83" "f\x84\"\x85.\x86+\x87+\x88^\x89%\x8B<\x91'\x92'\x93\"\x94\"\x95\xB7\x96-\x97-\x98~"
    "\x9B>\xA6|\xA8\"\xAA" "a\xAC-\xAD-\xAF-\xB2" "2\xB3" "3\xB4'\xB8,\xB9" "1\xBA" "o"
    // letters: to their base letter
    "\x8AS\x8CO\x8EZ\x9As\x9Co\x9Ez\x9FY"
    "\xC0" "A\xC1" "A\xC2" "A\xC3" "A\xC4" "A\xC5" "A\xC7" "C\xC8" "E\xC9" "E\xCA" "E\xCB" "E"
    "\xCCI\xCDI\xCEI\xCFI\xD0" "D\xD1N\xD2O\xD3O\xD4O\xD5O\xD6O\xD8O\xD9U\xDAU\xDBU\xDCU\xDDY\xDEP"
    "\xE0" "a\xE1" "a\xE2" "a\xE3" "a\xE4" "a\xE5" "a\xE7" "c\xE8" "e\xE9" "e\xEA" "e\xEB" "e"
    "\xECi\xEDi\xEEi\xEFi\xF0" "d\xF1n\xF2o\xF3o\xF4o\xF5o\xF6o\xF8o\xF9u\xFAu\xFBu\xFCu\xFDy\xFEp\xFFy";

std::string BuildCharacters() {
  std::string chars(1, ' ');
  for (int c = '!'; c <= '~'; ++c) chars.push_back(static_cast<char>(c));
  chars.append(kExtraGlyphs);
  return chars;
}

std::array<std::uint8_t, 256> BuildTable(std::string_view chars) {
  std::array<std::uint8_t, 256> table{};  // everything else: the blank
  for (std::size_t n = 0; n < chars.size(); ++n)
    table[static_cast<unsigned char>(chars[n])] = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i + 1 < kStandIns.size(); i += 2)
    table[static_cast<unsigned char>(kStandIns[i])] = table[static_cast<unsigned char>(kStandIns[i + 1])];
  return table;
}

}  // namespace

std::string_view GlyphCharacters() {
  static const std::string chars = BuildCharacters();
  return chars;
}

const std::array<std::uint8_t, 256>& GlyphTable() {
  static const std::array<std::uint8_t, 256> table = BuildTable(GlyphCharacters());
  return table;
}

}  // namespace kv::skin
