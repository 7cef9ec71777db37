/*
 * Draws the report cells the layouts share through the page engine: label and value pairs, track
 * rows, durations and word-wrapped text. The number, title and duration boxes of a track row are
 * fixed fractions of an inch, so they line up on every row. WrappedBlock measures in the small
 * font and draws as many wrapped lines as fit in the rest of the column. It breaks columns until
 * every line is drawn, then advances past the text in whole report lines.
 */
#include "player/report/report_cells.h"

#include <algorithm>
#include <cstdio>

#include "player/report/text_fit.h"

namespace kv::report {

std::string ReportDuration(std::int64_t seconds) {
  if (seconds <= 0) return {};
  char buf[64];
  // 3725 seconds is 1 hour, 2 minutes (3725 / 60 % 60) and 5 seconds, which gives "1:02:05". Below
  // an hour the minutes are padded with a space.
  if (seconds >= 3600)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  else
    std::snprintf(buf, sizeof buf, "%2lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  return buf;
}

void LabelValue(ReportPage& page, const Rect& span, std::string_view label, int labelMm, std::string_view value) {
  // The value always starts at the label width so the values of a block line up; a label wider
  // than that is cut at it, and nothing goes past the span.
  const int valueLeft = std::min(span.right, span.left + page.LabelWidth(labelMm));
  page.DrawCell(Rect{span.left, span.top, valueLeft, span.bottom}, std::string(label) + ":", FontRole::Label);
  const Rect valueBox{valueLeft, span.top, span.right, span.bottom};
  if (value.empty())
    page.DrawCell(valueBox, kUnknownValue, FontRole::Text, HAlign::Left, kUnknownGrey);
  else
    page.DrawCell(valueBox, value, FontRole::Text);
}

namespace {

// Widths are in device pixels. The number takes a quarter inch in one column and a sixth in two;
// the duration takes half an inch or a quarter.
int NumberWidth(const ReportPage& page) { return page.TwoColumns() ? page.Dx() / 6 : page.Dx() / 4; }
int DurationWidth(const ReportPage& page) { return page.TwoColumns() ? page.Dx() / 4 : page.Dx() / 2; }

}  // namespace

Rect TrackTitleBox(const ReportPage& page, const Rect& box) {
  // The title runs from the number's right edge to a fortieth of an inch before the duration box.
  return Rect{box.left + NumberWidth(page), box.top, box.right - DurationWidth(page) - page.Dx() / 40, box.bottom};
}

void TrackCell(ReportPage& page, const Rect& box, int number, int trackNumber, std::string_view title,
               std::int32_t seconds, FontRole durationRole) {
  page.DrawCell(Rect{box.left, box.top, box.left + NumberWidth(page), box.bottom}, std::to_string(number),
                FontRole::Label);
  const std::string shown = title.empty() ? "Track " + std::to_string(trackNumber) : std::string(title);
  page.DrawCell(TrackTitleBox(page, box), shown, FontRole::Text);
  // A negative length still reaches ReportDuration, which returns empty, and DrawCell skips empty
  // text.
  if (seconds != 0)
    page.DrawCell(Rect{box.right - DurationWidth(page), box.top, box.right, box.bottom}, ReportDuration(seconds),
                  durationRole, HAlign::Right);
}

void WrappedBlock(ReportPage& page, std::string_view text, int fromPct, int toPct) {
  if (page.Stopped() != StopReason::None) return;
  PagePainter& painter = page.Painter();
  painter.SetFont(page.Font(FontRole::Small));
  const std::vector<std::string> lines = WrapText(painter, text, ReportPage::Span(page.Line(), fromPct, toPct).Width());
  const int textLine = std::max(1, painter.LineSpacing());
  std::size_t next = 0;
  while (next < lines.size() && page.Stopped() == StopReason::None) {
    const int room = (page.LinesPerColumn() - page.LineNumber()) * page.LineHeight();
    std::size_t fit = static_cast<std::size_t>(room / textLine);
    // At the top of a column at least one line goes, so the text always moves on.
    if (fit == 0 && page.TopOfColumn()) fit = 1;
    // Nothing fits below a used line, so the text moves to the next column or page. The loop ends
    // if that break stops the engine.
    if (fit == 0) {
      page.BreakColumn();
      continue;
    }
    const std::size_t count = std::min(fit, lines.size() - next);
    const Rect span = ReportPage::Span(page.Line(), fromPct, toPct);
    // The font is set again because BreakColumn may have started a page, which leaves the text
    // font set.
    painter.SetFont(page.Font(FontRole::Small));
    for (std::size_t k = 0; k < count; ++k) {
      const int y = span.top + static_cast<int>(k) * textLine;
      const Rect box{span.left, y, span.right, y + textLine};
      painter.DrawText(box, FitToWidth(painter, lines[next + k], box.Width()), HAlign::Left, VAlign::Top, kBlack);
    }
    next += count;
    if (next < lines.size()) {
      page.BreakColumn();
    } else {
      const int used = static_cast<int>(count) * textLine;
      // Rounds the height used up to whole report lines: 3 text lines of 50 pixels on 100-pixel
      // lines is 150 pixels, which is two advances.
      const int advances = std::max(1, (used + page.LineHeight() - 1) / page.LineHeight());
      for (int a = 0; a < advances; ++a) page.Advance();
    }
  }
}

}  // namespace kv::report
