#include "player/display/text_line.h"

#include <algorithm>

namespace kv::display {

void TextLine::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  position_ = kStartPosition;
  wrapped_ = false;
}

void TextLine::Step() {
  if (!Scrolls()) return;
  if (wrapped_) {
    // The turn ended at the start, drawn once at 0; now the pause before the next one.
    wrapped_ = false;
    position_ = kStartPosition;
    return;
  }
  if (++position_ >= static_cast<int>(text_.size()) + kGap) {
    position_ = 0;
    wrapped_ = pauseAfterWrap_;
  }
}

std::string TextLine::Shown() const {
  const size_t cells = static_cast<size_t>(std::max(0, cells_));
  if (!Scrolls()) {
    std::string shown = text_.substr(0, cells);
    shown.resize(cells, ' ');
    return shown;
  }
  // The text, the gap and the text again: any window of `cells` from a position below
  // length + gap lies inside it, since the text is longer than the cells.
  const std::string loop = text_ + std::string(kGap, ' ') + text_;
  return loop.substr(static_cast<size_t>(std::max(0, position_)), cells);
}

}  // namespace kv::display
