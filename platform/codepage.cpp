/*
 * Converts between Windows-1252 bytes, UTF-8 and UTF-16 with one 32-entry table for bytes 0x80 to
 * 0x9F; every other byte below 0x100 equals its code point. NextUtf8CodePoint, the strict decoder,
 * backs IsValidUtf8 and Utf8ToAnsiExactly, while Utf8ToAnsi decodes leniently on its own and
 * substitutes '?'. Table slots that hold their own C1 value mark the five unassigned bytes.
 */
#include "platform/codepage.h"

#include <cstdint>

namespace kv::platform {
namespace {

// Code points of bytes 0x80-0x9F in Windows-1252 (unassigned ones keep their C1 value).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t ByteToCodePoint(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b; }

char CodePointToByte(char32_t cp) {
  // Example: U+20AC is found in slot 0 and becomes byte 0x80; a C1 value such as U+0081 is found
  // in its own slot; U+0100 is not found and becomes '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

// Writes at most three bytes, enough for what ByteToCodePoint returns, whose largest value is
// U+2122; for example, U+00E9 gives C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The byte of a code point that Windows-1252 assigns, or -1.
int AssignedByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp && cp > 0x9F) return 0x80 + i;
  return -1;
}

}  // namespace

bool NextUtf8CodePoint(std::string_view s, std::size_t& at, char32_t& codePoint) {
  if (at >= s.size()) return false;
  const auto b = static_cast<unsigned char>(s[at]);
  int extra;
  char32_t cp, minimum;
  if (b < 0x80) {
    codePoint = b;
    ++at;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, minimum = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, minimum = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  // Needs extra + 1 bytes from `at`; with fewer, the sequence is malformed.
  if (s.size() - at <= static_cast<std::size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Example: E2 82 AC decodes to 0x20AC, while C0 80 decodes to 0, which is below the minimum
  // 0x80, so that overlong form is rejected.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  codePoint = cp;
  at += static_cast<std::size_t>(extra) + 1;
  return true;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t at = 0;
  char32_t cp;
  while (at < text.size())
    if (!NextUtf8CodePoint(text, at, cp)) return false;
  return true;
}

bool IsAnsiText(std::string_view text) {
  for (unsigned char b : text)
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] == b) return false;
  return true;
}

std::optional<std::string> Utf8ToAnsiExactly(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  char32_t cp;
  while (at < utf8.size()) {
    if (!NextUtf8CodePoint(utf8, at, cp)) return std::nullopt;
    const int byte = AssignedByte(cp);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (unsigned char b : ansi) AppendUtf8(out, ByteToCodePoint(b));
  return out;
}

std::string Utf8ToAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
      out += '?';
      ++i;
      continue;
    }
    // The lead byte keeps 0x3F >> extra of its bits: 5, 4 or 3 for the two-, three- and four-byte
    // forms.
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // On a bad or missing continuation byte only the lead byte is consumed, so the next byte is
    // read again as a new start.
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out += CodePointToByte(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string Utf16ToAnsi(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t u = s[i];
    if (u >= 0xD800 && u <= 0xDFFF) {  // a surrogate pair never fits one byte
      // A high surrogate followed by a low one is consumed as a pair and gives a single '?'.
      if (u < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ++i;
      out += '?';
      continue;
    }
    out += CodePointToByte(u);
  }
  return out;
}

}  // namespace kv::platform
