#pragma once
// Pieces the layouts share: durations, label and value pairs, a track cell, and word-wrapped
// text that runs on across columns.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/report/report_page.h"

namespace kv::report {

inline constexpr const char* kUnknownValue = "Unknown";

// "%d:%02d:%02d" from one hour on, else "%2d:%02d" (so 125 seconds is " 2:05"); empty for 0 or
// less (the caller prints "Unknown").
std::string ReportDuration(std::int64_t seconds);

// `label` + ":" in the label font at the left of `span`, cut at `labelMm` millimetres, then
// `value` in the text font from exactly there to the end of `span`; an empty value prints
// "Unknown" in dark grey. On the current line.
void LabelValue(ReportPage& page, const Rect& span, std::string_view label, int labelMm, std::string_view value);

// A track in `box`: its number in the label font, its title in the text font ("Track %d" with
// `trackNumber` when empty) and, when `seconds` is not 0, its duration right-aligned in
// `durationRole`.
void TrackCell(ReportPage& page, const Rect& box, int number, int trackNumber, std::string_view title,
               std::int32_t seconds, FontRole durationRole);

// The horizontal part of a track cell where its title goes (for lines that line up with it).
Rect TrackTitleBox(const ReportPage& page, const Rect& box);

// `text` in the small font, word-wrapped between `fromPct` and `toPct` of the line, from the
// current line down. What does not fit above the bottom of the column goes on at the top of the
// next column. The current line ends up after the text.
void WrappedBlock(ReportPage& page, std::string_view text, int fromPct, int toPct);

}  // namespace kv::report
