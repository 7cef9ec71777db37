#pragma once
// The page painter on a QPainter over a paged device: a QPrinter (a CUPS queue or a PDF file) or
// a QPdfWriter. Texts arrive as Windows-1252 bytes and are drawn in the report face.
//
// Threads: the thread that runs the print job owns the painter and the device while it prints.

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <optional>

#include "player/report/page_painter.h"

class QPrinter;

namespace kv::report {

class QtPagePainter : public PagePainter {
 public:
  // `printer` is the same object as `device` when printing on a QPrinter (it can then abort).
  QtPagePainter(QPagedPaintDevice& device, const QString& face, QPrinter* printer = nullptr);

  bool BeginDocument(std::string_view name) override;
  bool StartPage() override;
  bool EndPage() override { return true; }  // a page ends when the next starts or the document ends
  bool EndDocument() override;
  void AbortDocument() override;
  void AbandonDocument() override;
  PageMetrics Metrics() const override;
  void SetFont(const FontSpec& font) override;
  int TextWidth(std::string_view text) const override;
  int LineSpacing() const override;
  void DrawText(const Rect& box, std::string_view text, HAlign h, VAlign v, Rgb color) override;
  void FillRect(const Rect& box, Rgb color) override;
  void DrawLine(int x1, int y1, int x2, int y2, int penWidth, Rgb color) override;

 private:
  QPagedPaintDevice& device_;
  QString face_;
  QPrinter* printer_;
  QPainter painter_;
  bool pageOpen_ = false;
  FontSpec spec_;
  QFont font_;
  std::optional<QFontMetrics> metrics_;
};

}  // namespace kv::report
