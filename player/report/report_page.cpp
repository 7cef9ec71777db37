/*
 * Keeps the page geometry and current line of a print job and turns column and page changes into
 * painter calls. Each page start reads the device metrics, sets the margins and line height from
 * the DPI, resets the column state, counts the page and draws the header texts. Advance and
 * BreakColumn move the current line, starting the right column or a new page. Once a stop reason
 * is recorded, Advance, BreakColumn and the drawing calls return at once, and page starts and ends
 * fail at their cancel check.
 */
#include "player/report/report_page.h"

#include <algorithm>

#include "player/report/text_fit.h"

namespace kv::report {

ReportPage::ReportPage(PagePainter& painter, bool twoColumns, PageTexts texts, const std::atomic<bool>* cancel)
    : painter_(painter), twoColumns_(twoColumns), texts_(std::move(texts)), cancel_(cancel) {}

void ReportPage::Stop(StopReason why) {
  // Only the first reason is kept, so a failure after a cancel still reports the cancel.
  if (stopped_ == StopReason::None) stopped_ = why;
}

bool ReportPage::CancelSeen() {
  // The flag is read here only, at document start and at each page start and end; a null flag
  // never cancels.
  if (cancel_ && cancel_->load()) Stop(StopReason::Cancelled);
  return stopped_ != StopReason::None;
}

bool ReportPage::Begin(std::string_view documentName) {
  if (CancelSeen()) return false;
  if (!painter_.BeginDocument(documentName)) {
    Stop(StopReason::Failed);
    return false;
  }
  return StartPage();
}

bool ReportPage::Finish() {
  if (!EndPage()) return false;
  if (!painter_.EndDocument()) {
    Stop(StopReason::Failed);
    return false;
  }
  return true;
}

bool ReportPage::StartPage() {
  if (CancelSeen()) return false;
  if (!painter_.StartPage()) {
    Stop(StopReason::Failed);
    return false;
  }
  metrics_ = painter_.Metrics();
  const int W = metrics_.width, H = metrics_.height, Dx = metrics_.dpiX, Dy = metrics_.dpiY;
  // Metrics that are not all positive stop the job as failed before any geometry is derived from
  // them.
  if (W <= 0 || H <= 0 || Dx <= 0 || Dy <= 0) {
    Stop(StopReason::Failed);
    return false;
  }
  if (texts_.print) {
    // With header texts at 600 dpi, the top margin is 400 pixels, the bottom 200 and each side
    // 300; without them, 200, 150 and 200.
    top_ = Dy * 2 / 3;
    bottom_ = Dy / 3;
    left_ = right_ = Dx / 2;
  } else {
    top_ = Dy / 3;
    bottom_ = Dy / 4;
    left_ = right_ = Dx / 3;
  }
  // Eight lines per inch in two columns, six in one: at 600 dpi that is 75 or 100 pixels.
  lineHeight_ = std::max(1, twoColumns_ ? Dy / 8 : Dy / 6);
  // A page too small for one line still gets one, so that every advance makes progress.
  linesPerColumn_ = std::max(1, (H - top_ - bottom_) / lineHeight_);
  lineNumber_ = 0;
  rightInUse_ = false;
  topOfColumn_ = true;
  ++page_;
  line_ = FirstLineOfColumn(false);
  // The header texts change the painter's font, so the text font is set after them.
  if (texts_.print) DrawHeaderAndFooter();
  painter_.SetFont(Font(FontRole::Text));
  return true;
}

bool ReportPage::EndPage() {
  if (CancelSeen()) return false;
  if (!painter_.EndPage()) {
    Stop(StopReason::Failed);
    return false;
  }
  return true;
}

Rect ReportPage::FirstLineOfColumn(bool right) const {
  const int W = metrics_.width, Dx = metrics_.dpiX;
  // Two columns halve the usable width, each losing a sixth of an inch at the gutter. With 4200
  // usable pixels at 600 dpi, the left column spans left_ to left_ + 2000 and the right one left_
  // + 2200 to left_ + 4200.
  Rect r{left_, top_, W - right_, top_ + lineHeight_};
  if (twoColumns_) {
    const int usable = W - left_ - right_;
    r.right = left_ + usable / 2 - Dx / 6;
    if (right) r = r.Moved(usable / 2 + Dx / 6, 0);
  }
  return r;
}

void ReportPage::DrawHeaderAndFooter() {
  const int W = metrics_.width, H = metrics_.height, Dx = metrics_.dpiX, Dy = metrics_.dpiY;
  auto draw = [&](const std::string& text, Rect box, FontSpec font, VAlign v) {
    painter_.SetFont(font);
    const std::string expanded = ExpandFields(text, page_, texts_.fields);
    painter_.DrawText(box, FitToWidth(painter_, expanded, box.Width()), HAlign::Center, v, kBlack);
  };
  // The header and sub-header share a band half the top margin high, with the sub-header a quarter
  // inch lower. The footer sits in the bottom margin, a sixth of an inch in from each edge.
  const Rect band{0, 0, W, top_ / 2};
  draw(texts_.header, band, FontSpec{16, true}, VAlign::Top);
  draw(texts_.subHeader, band.Moved(0, Dy / 4), FontSpec{10, false}, VAlign::Top);
  draw(texts_.footer, Rect{Dx / 6, H - bottom_, W - Dx / 6, H}, FontSpec{10, false}, VAlign::Bottom);
}

void ReportPage::Advance() {
  if (stopped_ != StopReason::None) return;
  ++lineNumber_;
  // The last line of a column does not move down; it breaks the column instead.
  if (lineNumber_ >= linesPerColumn_) {
    BreakColumn();
    return;
  }
  line_ = line_.Moved(0, lineHeight_);
  topOfColumn_ = false;
}

void ReportPage::BreakColumn() {
  if (stopped_ != StopReason::None) return;
  topOfColumn_ = true;
  if (twoColumns_ && !rightInUse_) {
    rightInUse_ = true;
    lineNumber_ = 0;
    line_ = FirstLineOfColumn(true);
    return;
  }
  // In one column, or once the right column is used, the page ends and the next one starts. A
  // failed end skips the start and leaves the engine stopped.
  if (EndPage()) StartPage();
}

Rect ReportPage::Span(const Rect& box, int fromPct, int toPct) {
  // The width is widened so that w * percent cannot overflow int.
  const long long w = box.Width();
  return Rect{box.left + static_cast<int>(w * fromPct / 100), box.top, box.left + static_cast<int>(w * toPct / 100),
              box.bottom};
}

int ReportPage::LabelWidth(int mm) const {
  // The vertical DPI gives pixels per centimetre: 600 * 100 / 254 = 236, so 25 mm is 236 * 25 / 10
  // = 590. One column widens this by a fifth, to 708.
  const int width = metrics_.dpiY * 100 / 254 * mm / 10;
  return twoColumns_ ? width : width * 12 / 10;
}

FontSpec ReportPage::Font(FontRole role) const {
  switch (role) {
    case FontRole::Text: return {twoColumns_ ? 7 : 10, false};
    case FontRole::Label: return {twoColumns_ ? 7 : 10, true};
    case FontRole::Small: return {twoColumns_ ? 6 : 8, false};
    case FontRole::Title: return {twoColumns_ ? 10 : 12, true};
    case FontRole::Heading: return {twoColumns_ ? 12 : 14, true};
  }
  return {};
}

void ReportPage::DrawCell(const Rect& box, std::string_view text, FontRole role, HAlign h, Rgb color) {
  // Empty text or a box with no width draws nothing and leaves the font unchanged.
  if (stopped_ != StopReason::None || text.empty() || box.Width() <= 0) return;
  painter_.SetFont(Font(role));
  painter_.DrawText(box, FitToWidth(painter_, text, box.Width()), h, VAlign::Center, color);
}

void ReportPage::Fill(const Rect& box, Rgb color) {
  if (stopped_ == StopReason::None) painter_.FillRect(box, color);
}

void ReportPage::Rule(int x1, int y1, int x2, int y2, int penWidth) {
  if (stopped_ == StopReason::None) painter_.DrawLine(x1, y1, x2, y2, penWidth, kBlack);
}

}  // namespace kv::report
