#include "player/report/text_fit.h"

namespace kv::report {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Wraps one paragraph (no line ends) into `out`.
void WrapParagraph(const PagePainter& painter, std::string_view text, int width, std::vector<std::string>& out) {
  std::string line;
  std::size_t i = 0;
  auto flush = [&] {
    out.push_back(line);
    line.clear();
  };
  bool any = false;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::string_view word = text.substr(i, end - i);
    i = end;
    any = true;
    if (!line.empty()) {
      const std::string joined = line + ' ' + std::string(word);
      if (painter.TextWidth(joined) <= width) {
        line = joined;
        continue;
      }
      flush();
    }
    // The word starts a line; a word wider than the line is cut into pieces that fit.
    while (painter.TextWidth(word) > width) {
      std::string_view piece = FitToWidth(painter, word, width);
      if (piece.empty()) piece = word.substr(0, 1);
      out.emplace_back(piece);
      word.remove_prefix(piece.size());
    }
    line = std::string(word);
  }
  if (!line.empty() || !any) flush();
}

}  // namespace

std::string_view FitToWidth(const PagePainter& painter, std::string_view text, int width) {
  if (painter.TextWidth(text) <= width) return text;
  // Widths grow with the length of the start: binary search for the longest one that fits.
  std::size_t lo = 0, hi = text.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (painter.TextWidth(text.substr(0, mid)) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return text.substr(0, lo);
}

std::vector<std::string> WrapText(const PagePainter& painter, std::string_view text, int width) {
  std::vector<std::string> lines;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    WrapParagraph(painter, text.substr(start, end - start), width, lines);
    if (end >= text.size()) break;
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

}  // namespace kv::report
