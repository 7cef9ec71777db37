#pragma once
// The page engine of a print job: margins, one or two columns of fixed-height lines, the current
// line, line advance and column breaks, new pages with their header, sub-header and footer, and
// the five body fonts. Layouts draw on the current line and advance; this class decides where a
// line is and when a column or page ends.
//
// A failed page start or end, or a cancel seen at a page boundary, stops the engine: from then on
// every step does nothing and Stopped() tells why.
//
// Threads: belongs to the thread that runs the print job; `cancel` may be set by any thread.

#include <atomic>
#include <string>
#include <string_view>

#include "player/report/header_fields.h"
#include "player/report/page_painter.h"

namespace kv::report {

// The body fonts; their sizes depend on the number of columns.
enum class FontRole { Text, Label, Small, Title, Heading };

enum class StopReason { None, Failed, Cancelled };

struct PageTexts {
  bool print = true;  // header, sub-header and footer; also the wider margins
  std::string header, subHeader, footer;
  FieldValues fields;
};

class ReportPage {
 public:
  ReportPage(PagePainter& painter, bool twoColumns, PageTexts texts, const std::atomic<bool>* cancel = nullptr);

  // Starts the document and its first page; false when stopped.
  bool Begin(std::string_view documentName);
  // Ends the last page and the document; false when stopped (or the document could not end).
  bool Finish();
  StopReason Stopped() const { return stopped_; }

  // The line advance: the next line, or a column break after the last line of a column.
  void Advance();
  // The rest of this column is skipped: the right column of the page when it is still free, else
  // a new page.
  void BreakColumn();

  // The current line, in device pixels.
  const Rect& Line() const { return line_; }
  int LineHeight() const { return lineHeight_; }
  int LinesPerColumn() const { return linesPerColumn_; }
  int LineNumber() const { return lineNumber_; }
  // Lines of this column after the current one.
  int RemainingLines() const { return linesPerColumn_ - lineNumber_ - 1; }
  bool TopOfColumn() const { return topOfColumn_; }
  bool InRightColumn() const { return rightInUse_; }
  int PageNumber() const { return page_; }
  bool TwoColumns() const { return twoColumns_; }
  int Dx() const { return metrics_.dpiX; }
  int Dy() const { return metrics_.dpiY; }

  // The part of `box` from `fromPct` to `toPct` of its width.
  static Rect Span(const Rect& box, int fromPct, int toPct);
  // A label width of `mm` millimetres (wider in one-column layouts).
  int LabelWidth(int mm) const;
  FontSpec Font(FontRole role) const;

  // One line of text in `box`, vertically centred, cut to the box width. Nothing when stopped.
  void DrawCell(const Rect& box, std::string_view text, FontRole role, HAlign h = HAlign::Left,
                Rgb color = kBlack);
  void Fill(const Rect& box, Rgb color);
  void Rule(int x1, int y1, int x2, int y2, int penWidth);
  PagePainter& Painter() { return painter_; }

 private:
  bool StartPage();
  bool EndPage();
  void Stop(StopReason why);
  bool CancelSeen();
  void DrawHeaderAndFooter();
  Rect FirstLineOfColumn(bool right) const;

  PagePainter& painter_;
  const bool twoColumns_;
  const PageTexts texts_;
  const std::atomic<bool>* cancel_;
  StopReason stopped_ = StopReason::None;

  PageMetrics metrics_;
  int top_ = 0, bottom_ = 0, left_ = 0, right_ = 0;
  int lineHeight_ = 1, linesPerColumn_ = 1, lineNumber_ = 0;
  bool topOfColumn_ = true, rightInUse_ = false;
  int page_ = 0;
  Rect line_;
};

}  // namespace kv::report
