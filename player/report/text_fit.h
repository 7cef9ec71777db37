#pragma once
// Fitting text to a width in the painter's current font.

#include <string>
#include <string_view>
#include <vector>

#include "player/report/page_painter.h"

namespace kv::report {

// The longest start of `text` no wider than `width` (the whole text when it fits).
std::string_view FitToWidth(const PagePainter& painter, std::string_view text, int width);

// Word-wraps `text` into lines no wider than `width`: breaks at line ends (LF, CR LF, CR) and
// between words; a word wider than `width` is broken inside the word. Every line holds at least
// one character, so the result is finite even for a width of 0. Spaces at a break are dropped.
std::vector<std::string> WrapText(const PagePainter& painter, std::string_view text, int width);

}  // namespace kv::report
