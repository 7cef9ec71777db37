/*
 * Lays out the list report: ListColumnsFor picks the column percentages from the grouping, and
 * ListHeadingRow and ListRow draw on the current line with those columns without advancing it.
 */
#include "player/report/list_layout.h"

#include "player/report/report_cells.h"

namespace kv::report {

ListColumns ListColumnsFor(bool groupCategory, bool groupArtist) {
  // Under category grouping the artist column takes 0..0 and the category column is dropped as
  // well, leaving title, tracks and time.
  if (groupCategory) return ListColumns{0, 48, 49, 78, 0, 0, 79, 87, 88, 100};
  if (groupArtist) return ListColumns{0, 60, 0, 0, 61, 75, 76, 87, 88, 100};
  return ListColumns{0, 40, 41, 63, 64, 78, 79, 87, 88, 100};
}

void ListHeadingRow(ReportPage& page, const ListColumns& c) {
  const Rect& line = page.Line();
  // Pen width and rule offset scale with Dy, so the underline keeps its proportion on any
  // resolution.
  const int pen = page.Dy() / 100;
  auto heading = [&](int from, int to, const char* text) {
    // Absent columns (from >= to) get neither text nor rule.
    if (to <= from) return;
    const Rect cell = ReportPage::Span(line, from, to);
    page.DrawCell(cell, text, FontRole::Label);
    const int y = cell.bottom - page.Dy() / 75;
    // Extends one pixel past the cell, so the rules of adjacent headings can meet.
    page.Rule(cell.left, y, cell.right + 1, y, pen);
  };
  heading(c.titleFrom, c.titleTo, "Disc Title");
  heading(c.artistFrom, c.artistTo, "Artist");
  heading(c.categoryFrom, c.categoryTo, "Category");
  heading(c.tracksFrom, c.tracksTo, "Trks");
  heading(c.timeFrom, c.timeTo, "Time");
}

void ListRow(ReportPage& page, const ListColumns& c, const db::CDisqueObject& disc) {
  const Rect& line = page.Line();
  auto valueOrUnknown = [&](const Rect& cell, const std::string& value) {
    // An empty category or time prints kUnknownValue in grey, while an empty title or artist is
    // left blank.
    if (value.empty())
      page.DrawCell(cell, kUnknownValue, FontRole::Text, HAlign::Left, kUnknownGrey);
    else
      page.DrawCell(cell, value, FontRole::Text);
  };
  page.DrawCell(ReportPage::Span(line, c.titleFrom, c.titleTo), disc.Title, FontRole::Text);
  if (c.HasArtist()) page.DrawCell(ReportPage::Span(line, c.artistFrom, c.artistTo), disc.Artist, FontRole::Text);
  if (c.HasCategory()) valueOrUnknown(ReportPage::Span(line, c.categoryFrom, c.categoryTo), disc.Category);
  page.DrawCell(ReportPage::Span(line, c.tracksFrom, c.tracksTo), std::to_string(disc.TrackCount()), FontRole::Text);
  // Time is always shown, so a disc whose duration formats as empty still fills the column with
  // the grey unknown text.
  valueOrUnknown(ReportPage::Span(line, c.timeFrom, c.timeTo), ReportDuration(disc.DiscLength));
}

}  // namespace kv::report
