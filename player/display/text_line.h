#pragma once
// One text line of the display: a fixed number of cells showing a text padded with blanks, or,
// when the text is longer than the cells, the text scrolling by one character a step. Player's
// thread only.

#include <string>

namespace kv::display {

class TextLine {
 public:
  // `pauseAfterWrap`: after a full turn the line rests at its start for the same pause as after a
  // new text (lines 1 and 2); without it the line goes straight on (line 3).
  TextLine(int cells, bool pauseAfterWrap) : cells_(cells), pauseAfterWrap_(pauseAfterWrap) {}

  // A different text starts at its beginning again, with the pause; the same text changes nothing.
  void SetText(const std::string& text);
  // The cells available (line 1 gives up four to an indicator); the scroll position is kept.
  void SetCells(int cells) { cells_ = cells; }
  // One scroll step (every third tick when scrolling is on).
  void Step();

  const std::string& Text() const { return text_; }
  int Cells() const { return cells_; }
  bool Scrolls() const { return static_cast<int>(text_.size()) > cells_; }
  int Position() const { return position_; }
  // Exactly Cells() characters: what the line shows now.
  std::string Shown() const;

  // A new text waits this many steps before it moves.
  static constexpr int kStartPosition = -12;
  // Blanks between the end of the text and its start coming round again.
  static constexpr int kGap = 5;

 private:
  int cells_;
  bool pauseAfterWrap_;
  std::string text_;
  int position_ = kStartPosition;
  bool wrapped_ = false;
};

}  // namespace kv::display
