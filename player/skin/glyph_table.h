#pragma once
// The bitmap fonts of the display: which glyph of the sheet shows a Windows-1252 character.
// Glyph 0 is the blank; glyphs 1..94 are the printable ASCII characters '!'..'~' in order; the
// rest are the Windows-1252 characters listed in GlyphCharacters(). Characters without a glyph of
// their own show a close one (accented letters their base letter, curly quotes straight ones)
// or the blank. Constant data; safe from any thread.

#include <array>
#include <cstdint>
#include <string_view>

namespace kv::skin {

inline constexpr int kGlyphCount = 114;

// The Windows-1252 character each glyph shows, in glyph order (glyph 0 shows a space).
std::string_view GlyphCharacters();

// The 256-entry table: glyph number of every Windows-1252 byte.
const std::array<std::uint8_t, 256>& GlyphTable();

inline int GlyphOf(char c) { return GlyphTable()[static_cast<unsigned char>(c)]; }

}  // namespace kv::skin
