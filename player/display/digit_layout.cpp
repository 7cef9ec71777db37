/*
 * Turns times, track numbers and entry counts into digit cells for the skin's displays, and
 * CellsText reads cells back as text. Each cell holds a position taken from skin constants, a
 * digit or the blank or colon marker, and a font size.
 */
#include "player/display/digit_layout.h"

#include <algorithm>

#include "player/skin/skin_layout.h"

namespace kv::display {
namespace {

constexpr int kBlank = DigitCell::kBlank;
constexpr int kColon = DigitCell::kColon;

// Zero or less gives two blanks, and only the last two digits count. Example: 7 gives "7 ", 123
// gives "23", and 100 becomes 0 and gives "0 ".
std::vector<DigitCell> TwoDigitsLeftAligned(int number, skin::Point first, skin::Point second, DigitFont font) {
  int tens = kBlank, units = kBlank;
  if (number > 0) {
    number %= 100;
    if (number < 10) {
      tens = number;  // a one-digit number takes the first cell
    } else {
      tens = number / 10;
      units = number % 10;
    }
  }
  return {{first.x, first.y, tens, font}, {second.x, second.y, units, font}};
}

}  // namespace

std::vector<DigitCell> NormalTime(int seconds) {
  using namespace skin;
  seconds = std::max(0, seconds);
  // Only the units digit of the hours is drawn. Example: 3725 s gives 1 hour, 2 minutes and 5
  // seconds, shown as "1:02:05".
  const int hours = seconds / 3600 % 99;
  const int minutes = hours > 0 ? seconds / 60 % 60 : seconds / 60;
  // Without hours, the units position moves by kTimeShiftWithoutHours.
  const int x = hours > 0 ? kTimeUnits.x : kTimeUnits.x - kTimeShiftWithoutHours;
  const int y = kTimeUnits.y;
  const DigitFont f = DigitFont::Large;
  std::vector<DigitCell> cells;
  if (hours > 0) {
    cells.push_back({x - kTimeHoursOffset, y, hours % 10, f});
    cells.push_back({x - kTimeHourColonOffset, y, kColon, f});
  }
  const int tens = minutes / 10 % 10;
  // Without hours, a leading zero in the minutes is blank: 65 s gives " 1:05".
  cells.push_back({x - kTimeMinuteTensOffset, y, tens == 0 && hours == 0 ? kBlank : tens, f});
  cells.push_back({x - kTimeMinuteUnitsOffset, y, minutes % 10, f});
  cells.push_back({x - kTimeColonOffset, y, kColon, f});
  cells.push_back({x - kTimeTensOffset, y, seconds % 60 / 10, f});
  cells.push_back({x, y, seconds % 10, f});
  return cells;
}

std::vector<DigitCell> CompactTime(int seconds) {
  using namespace skin;
  seconds = std::max(0, seconds);
  // Minutes wrap at 100: 3725 s gives "62:05", and 6005 s gives " 0:05".
  const int minutes = seconds / 60 % 100;
  const int x = kCompactTimeUnits.x;
  const int y = kCompactTimeUnits.y;
  const DigitFont f = DigitFont::Medium;
  return {{x - kCompactMinuteTensOffset, y, minutes < 10 ? kBlank : minutes / 10, f},
          {x - kCompactMinuteUnitsOffset, y, minutes % 10, f},
          {x - kCompactColonOffset, y, kColon, f},
          {x - kCompactTensOffset, y, seconds % 60 / 10, f},
          {x, y, seconds % 10, f}};
}

std::vector<DigitCell> NormalTrackNumber(int number) {
  return TwoDigitsLeftAligned(number, skin::kTrackTensPos, skin::kTrackUnitsPos, DigitFont::Large);
}

std::vector<DigitCell> NormalEntryCount(int count) {
  return TwoDigitsLeftAligned(count, skin::kEntryTensPos, skin::kEntryUnitsPos, DigitFont::Medium);
}

std::vector<DigitCell> CompactTrackNumber(int number) {
  const DigitFont f = DigitFont::Small;
  const skin::Point tens = skin::kCompactTrackTensPos, units = skin::kCompactTrackUnitsPos;
  // Unlike the normal track number, a one-digit number keeps a leading zero: 7 gives "07".
  if (number <= 0) return {{tens.x, tens.y, kBlank, f}, {units.x, units.y, kBlank, f}};
  number %= 100;
  return {{tens.x, tens.y, number / 10, f}, {units.x, units.y, number % 10, f}};
}

std::string CellsText(const std::vector<DigitCell>& cells) {
  std::vector<DigitCell> ordered = cells;
  // A stable sort by x, so the cells may be given in any order, and cells at the same x keep their
  // order.
  std::stable_sort(ordered.begin(), ordered.end(), [](const DigitCell& a, const DigitCell& b) { return a.x < b.x; });
  std::string text;
  for (const DigitCell& c : ordered)
    text += c.digit == kColon ? ':' : c.digit == kBlank ? ' ' : static_cast<char>('0' + c.digit);
  return text;
}

}  // namespace kv::display
