/*
 * Text helpers that fold only the ASCII letters A to Z; every other byte, including those above
 * 127, compares unchanged. TrimBlanks returns a view into its argument, so that storage must
 * outlive the result. ContainsLowered folds only the haystack, so callers lower the needle once,
 * as ToLowerAscii does.
 */
#include "player/database/text_util.h"

#include <algorithm>

namespace kv::db {

namespace {
constexpr char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes are compared as unsigned char, so values above 127 sort after ASCII rather than before
    // it.
    const unsigned char x = static_cast<unsigned char>(Lower(a[i]));
    const unsigned char y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With an equal prefix the shorter text comes first: "ab" before "abc".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

bool ContainsLowered(std::string_view hay, std::string_view lowerNeedle) {
  if (lowerNeedle.empty()) return true;
  // A needle longer than the haystack cannot occur, so the search is skipped.
  if (lowerNeedle.size() > hay.size()) return false;
  // The predicate lowers the haystack character only; an upper-case needle letter never matches.
  auto it = std::search(hay.begin(), hay.end(), lowerNeedle.begin(), lowerNeedle.end(),
                        [](char h, char n) { return Lower(h) == n; });
  return it != hay.end();
}

}  // namespace kv::db
