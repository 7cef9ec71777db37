/*
 * Lays out sorted discs on a ReportPage, one Disc call per disc. Each call compares the disc's
 * group key with the open group, closes that group with its total and starts a new heading band
 * when it differs, then prints the disc as a list row or as a title with a normal or detailed
 * body. Between calls the writer keeps the open group's text, its disc count, the overall count
 * and whether a heading was just printed. Finish must follow the last disc to print the open
 * group's total and the grand total.
 */
#include "player/report/report_writer.h"

#include <cstdio>

#include "player/database/text_util.h"
#include "player/report/disc_layout.h"

namespace kv::report {

ReportWriter::ReportWriter(ReportPage& page, const ReportOptions& options)
    : page_(page), options_(options), columns_(ListColumnsFor(options.groupCategory, options.groupArtist)) {}

// Category grouping wins when both flags are set; an empty field gives a fixed label, so all such
// discs share one group.
std::string ReportWriter::GroupKey(const db::CDisqueObject& disc) const {
  if (options_.groupCategory) return disc.Category.empty() ? kUnknownCategoryGroup : disc.Category;
  if (options_.groupArtist) return disc.Artist.empty() ? kUnknownArtistGroup : disc.Artist;
  return {};
}

void ReportWriter::GroupTotal() {
  // Never within the last two lines of a column; no use breaking at its top.
  if (page_.RemainingLines() < 3 && !page_.TopOfColumn()) page_.BreakColumn();
  page_.Advance();
  const Rect line = page_.Line();
  char text[64];
  std::snprintf(text, sizeof text, "\": %d discs", groupCount_);
  // The box is shifted half a line height from the current line and stops a twentieth of the width
  // short of the right edge, so the right-aligned total does not touch the border.
  const Rect box{line.left, line.top - page_.LineHeight() / 2, line.right - page_.Dx() / 20,
                 line.bottom - page_.LineHeight() / 2};
  page_.DrawCell(box, "Total \"" + group_ + text, FontRole::Title, HAlign::Right);
}

void ReportWriter::GroupBreak(const std::string& key) {
  const bool hadGroup = inGroup_;
  if (hadGroup) GroupTotal();
  // A heading never starts within the last six lines of a column. At the top of a column a break
  // would only give another column just as short.
  bool broke = false;
  if (page_.RemainingLines() < 7 && !page_.TopOfColumn()) {
    page_.BreakColumn();
    broke = true;
  }
  // When a total was printed and no column break followed, one blank line separates that total
  // from the new heading.
  if (hadGroup && !broke) page_.Advance();
  const Rect line = page_.Line();
  const int Dy = page_.Dy();
  // The band begins Dy/50 before the line and ends Dy*10/56 after it in two columns, or Dy*10/45
  // in one; with Dy = 560, that is 11 before and 100 after in two columns.
  const Rect band{line.left, line.top - Dy / 50, line.right, line.top + Dy * 10 / (page_.TwoColumns() ? 56 : 45)};
  page_.Fill(band, kHeadingBand);
  page_.DrawCell(Rect{band.left + page_.Dx() / 20, band.top, band.right, band.bottom}, key, FontRole::Heading);
  // The two advances move past the band, which is taller than one line.
  page_.Advance();
  page_.Advance();
  headingJustPrinted_ = true;
  group_ = key;
  inGroup_ = true;
  groupCount_ = 0;
}

void ReportWriter::Disc(const db::CDisqueObject& disc) {
  const std::string key = GroupKey(disc);
  // An ungrouped report has an empty key and never breaks; keys that differ only in case stay in
  // one group.
  if (!key.empty() && (!inGroup_ || !db::EqualsNoCase(key, group_))) GroupBreak(key);

  if (IsList(options_.format)) {
    // List column headings repeat at the top of each column and after each group heading.
    if (page_.TopOfColumn() || headingJustPrinted_) {
      ListHeadingRow(page_, columns_);
      page_.Advance();
    }
    headingJustPrinted_ = false;
    ListRow(page_, columns_, disc);
    page_.Advance();
  } else {
    // A blank line comes before the first disc title of a column or of a group.
    if (page_.TopOfColumn() || headingJustPrinted_) page_.Advance();
    headingJustPrinted_ = false;
    DiscTitle(page_, disc);
    if (IsDetailed(options_.format))
      DetailedDiscBody(page_, disc, options_.extendedData, options_.advancedInfo);
    else
      NormalDiscBody(page_, disc);
  }
  ++groupCount_;
  ++discCount_;
}

void ReportWriter::Finish() {
  if (inGroup_) GroupTotal();
  page_.Advance();
  const Rect line = page_.Line();
  char text[64];
  std::snprintf(text, sizeof text, "Total: %d discs", discCount_);
  const Rect box{line.left, line.top + page_.LineHeight() / 2, line.right - page_.Dx() / 40,
                 line.bottom + page_.LineHeight() / 2};
  page_.DrawCell(box, text, FontRole::Heading, HAlign::Right);
}

}  // namespace kv::report
