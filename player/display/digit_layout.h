#pragma once
// Where the time and the track number stand on the panels, as digit cells: each cell is a digit,
// a blank digit or a colon at a point of the panel it belongs to (normal panel, or compact panel
// from its own top-left corner). The places come from the skin layout.

#include <string>
#include <vector>

namespace kv::display {

enum class DigitFont {
  Large,   // 12 x 20: the time and the track number of the normal panel
  Medium,  // 8 x 14: the entry count, and the time of the compact panel
  Small,   // 6 x 9: the track number of the compact panel
};

struct DigitCell {
  static constexpr int kBlank = -1;
  static constexpr int kColon = 10;
  int x = 0;
  int y = 0;
  int digit = kBlank;  // 0..9, kBlank or kColon
  DigitFont font = DigitFont::Large;
  bool operator==(const DigitCell&) const = default;
};

// The normal panel's time: with hours (value / 3600, modulo 99) hours, colon, two-digit minutes;
// without hours the group stands 8 pixels further left and a minutes tens of 0 is blank.
std::vector<DigitCell> NormalTime(int seconds);
// The compact panel's time: minutes and seconds only, the minutes' leading zero blank.
std::vector<DigitCell> CompactTime(int seconds);
// The normal panel's track number and entry count: a one-digit number stands in the first cell and
// the second stays blank; 0 leaves both blank.
std::vector<DigitCell> NormalTrackNumber(int number);
std::vector<DigitCell> NormalEntryCount(int count);
// The compact panel's track number, tens always drawn; 0 leaves both blank.
std::vector<DigitCell> CompactTrackNumber(int number);

// The cells as text, left to right: digits, ':' and ' ' for a blank, so that a terminal shows
// what the panel shows (" 1:23").
std::string CellsText(const std::vector<DigitCell>& cells);

}  // namespace kv::display
