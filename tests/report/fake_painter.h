#pragma once
// A page painter with fixed metrics that records what is drawn: every byte of text is half the
// font's pixel size wide, a line of text 6/5 of it high. Pages are 8 x 11 inches at 600 dpi
// unless a test sets other metrics.

#include <functional>
#include <string>
#include <vector>

#include "player/report/page_painter.h"

namespace kv::report::testing {

struct DrawnText {
  int page;
  Rect box;
  std::string text;
  FontSpec font;
  HAlign h;
  VAlign v;
  Rgb color;
};

struct DrawnFill {
  int page;
  Rect box;
  Rgb color;
};

struct DrawnLine {
  int page;
  int x1, y1, x2, y2, pen;
};

class FakePainter : public PagePainter {
 public:
  PageMetrics metrics{4800, 6600, 600, 600};
  int failStartPage = 0;                 // the page whose start fails (1-based; 0: none)
  std::function<void(int page)> onPage;  // called as each page starts

  std::vector<DrawnText> texts;
  std::vector<DrawnFill> fills;
  std::vector<DrawnLine> lines;
  int pages = 0, pagesEnded = 0;
  bool begun = false, ended = false, aborted = false, abandoned = false;
  std::string documentName;

  bool BeginDocument(std::string_view name) override {
    begun = true;
    documentName = name;
    return true;
  }
  bool StartPage() override {
    if (failStartPage == pages + 1) return false;
    ++pages;
    if (onPage) onPage(pages);
    return true;
  }
  bool EndPage() override {
    ++pagesEnded;
    return true;
  }
  bool EndDocument() override {
    ended = true;
    return true;
  }
  void AbortDocument() override { aborted = true; }
  void AbandonDocument() override { abandoned = true; }
  PageMetrics Metrics() const override { return metrics; }
  void SetFont(const FontSpec& font) override { font_ = font; }
  int PixelSize() const { return font_.points * metrics.dpiY / 72; }
  int TextWidth(std::string_view text) const override { return static_cast<int>(text.size()) * PixelSize() / 2; }
  int LineSpacing() const override { return PixelSize() * 6 / 5; }
  void DrawText(const Rect& box, std::string_view text, HAlign h, VAlign v, Rgb color) override {
    texts.push_back(DrawnText{pages, box, std::string(text), font_, h, v, color});
  }
  void FillRect(const Rect& box, Rgb color) override { fills.push_back(DrawnFill{pages, box, color}); }
  void DrawLine(int x1, int y1, int x2, int y2, int pen, Rgb) override {
    lines.push_back(DrawnLine{pages, x1, y1, x2, y2, pen});
  }

  // The texts drawn exactly as `text`, in drawing order.
  std::vector<DrawnText> Find(const std::string& text) const {
    std::vector<DrawnText> found;
    for (const DrawnText& t : texts)
      if (t.text == text) found.push_back(t);
    return found;
  }
  // The texts drawn in `font`.
  std::vector<DrawnText> InFont(FontSpec font) const {
    std::vector<DrawnText> found;
    for (const DrawnText& t : texts)
      if (t.font == font) found.push_back(t);
    return found;
  }

 private:
  FontSpec font_;
};

}  // namespace kv::report::testing
