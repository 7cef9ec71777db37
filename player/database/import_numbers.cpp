/*
 * Parses numbers in imported text. Both parsers skip leading blanks and tabs, read digits up to
 * the first other character, and clamp values that exceed 32 bits, so text without digits gives 0.
 */
#include "player/database/import_numbers.h"

namespace kv::db {

namespace {
std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::int32_t ParseHexId(std::string_view text) {
  text = SkipBlanks(text);
  // The "0x" is dropped only when a hex digit follows it, so "0xg" reads as 0 from the leading
  // '0'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexDigit(text[2]) >= 0)
    text.remove_prefix(2);
  std::uint64_t value = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<std::uint64_t>(d);
    // Capping at one past UINT32_MAX keeps a long run of digits from overflowing 64 bits. The
    // final clamp then gives UINT32_MAX, which comes back as -1.
    if (value > UINT32_MAX) value = UINT32_MAX + std::uint64_t(1);  // keeps saturating, never wraps
  }
  if (value > UINT32_MAX) value = UINT32_MAX;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t ParseDecimal(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Decimal uses the same clamp. "-99999999999" gives INT32_MIN, and "99999999999" gives
    // INT32_MAX.
    if (value > INT32_MAX) value = std::int64_t(INT32_MAX) + 1;
  }
  if (negative) return value > INT32_MAX ? INT32_MIN : static_cast<std::int32_t>(-value);
  return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

}  // namespace kv::db
