#pragma once
// The surface a report is drawn on: a paged device that measures and draws single-byte
// (Windows-1252) text in the report face. The page engine decides every position; a back-end
// only draws (Qt on a printer or a PDF file; a fake with fixed metrics in the tests).
//
// Threads: one painter belongs to the one thread that runs the print job.

#include <cstdint>
#include <string_view>

namespace kv::report {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  Rect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const Rect&) const = default;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kUnknownGrey{80, 80, 80};    // "Unknown" in place of an empty value
inline constexpr Rgb kHeadingBand{225, 225, 225}; // behind a group heading
inline constexpr Rgb kTitleBar{200, 200, 200};    // under a disc title

// The printable area in device pixels and the device's resolution in pixels per inch.
struct PageMetrics {
  int width = 0, height = 0;
  int dpiX = 0, dpiY = 0;
};

// A font of the report face; its em height is points × dpiY / 72 device pixels.
struct FontSpec {
  int points = 10;
  bool bold = false;
  bool operator==(const FontSpec&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class PagePainter {
 public:
  virtual ~PagePainter() = default;

  // Document and pages; false when the device refuses (the job then stops).
  virtual bool BeginDocument(std::string_view name) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDocument() = 0;
  // Cancel: the document is withdrawn (a printer job is cancelled).
  virtual void AbortDocument() = 0;
  // Failure: stops drawing; the pages already sent are not withdrawn and the document is not
  // ended (what was sent goes out as it is).
  virtual void AbandonDocument() = 0;

  // Valid once a page has started.
  virtual PageMetrics Metrics() const = 0;

  virtual void SetFont(const FontSpec& font) = 0;
  // Width of `text` in the current font, in device pixels.
  virtual int TextWidth(std::string_view text) const = 0;
  // Height of one line of text in the current font.
  virtual int LineSpacing() const = 0;
  // One line of text in the current font, placed in `box` as aligned; nothing outside `box` shows.
  virtual void DrawText(const Rect& box, std::string_view text, HAlign h, VAlign v, Rgb color) = 0;
  virtual void FillRect(const Rect& box, Rgb color) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2, int penWidth, Rgb color) = 0;
};

}  // namespace kv::report
