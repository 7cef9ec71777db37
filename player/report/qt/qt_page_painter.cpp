/*
 * Draws report pages with a QPainter on a paged Qt device, converting each Windows-1252 text to
 * UTF-8 before Qt sees it. BeginDocument names the document on the printer or PDF writer and opens
 * the painter. StartPage asks the device for a new page only after the first one, and
 * AbortDocument, AbandonDocument and EndDocument close the painter. SetFont builds the QFont and
 * its metrics, which TextWidth and LineSpacing read. BeginDocument calls SetFont first so that
 * measuring works from the start.
 */
#include "player/report/qt/qt_page_painter.h"

#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <algorithm>

#include "platform/codepage.h"

namespace kv::report {

namespace {

QString FromAnsi(std::string_view text) {
  const std::string utf8 = platform::AnsiToUtf8(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

QtPagePainter::QtPagePainter(QPagedPaintDevice& device, const QString& face, QPrinter* printer)
    : device_(device), face_(face), printer_(printer) {}

bool QtPagePainter::BeginDocument(std::string_view name) {
  if (printer_) {
    printer_->setDocName(FromAnsi(name));
    printer_->setCreator(QStringLiteral("Corvane KV-CDPlayer"));
  } else if (auto* pdf = dynamic_cast<QPdfWriter*>(&device_)) {
    pdf->setTitle(FromAnsi(name));
    pdf->setCreator(QStringLiteral("Corvane KV-CDPlayer"));
  }
  if (!painter_.begin(&device_)) return false;
  // The metrics are still empty here, so this always builds the font and its metrics and applies
  // them to the now active painter.
  SetFont(spec_);
  return true;
}

bool QtPagePainter::StartPage() {
  // The first page opens with the document; every later one with newPage().
  if (!painter_.isActive()) return false;
  // An open page means the device must move to a new one. The flag lets the first call use the
  // page the painter opened with.
  if (pageOpen_ && !device_.newPage()) return false;
  pageOpen_ = true;
  return true;
}

bool QtPagePainter::EndDocument() { return painter_.isActive() && painter_.end(); }

void QtPagePainter::AbortDocument() {
  // On a printer, the job is aborted before the painter ends.
  if (printer_) printer_->abort();
  if (painter_.isActive()) painter_.end();
}

void QtPagePainter::AbandonDocument() {
  // The painter lets the device go; on a printer the queue keeps the pages it was given.
  if (painter_.isActive()) painter_.end();
}

PageMetrics QtPagePainter::Metrics() const {
  return PageMetrics{device_.width(), device_.height(), device_.logicalDpiX(), device_.logicalDpiY()};
}

void QtPagePainter::SetFont(const FontSpec& font) {
  // A rebuild is skipped only when metrics exist and the spec is unchanged.
  if (metrics_ && font == spec_) return;
  spec_ = font;
  font_ = QFont(face_);
  // Points become device pixels at the vertical logical DPI: 10 points at 600 dpi is 10 * 600 / 72
  // = 83 pixels. A result below 1 is raised to 1.
  font_.setPixelSize(std::max(1, font.points * device_.logicalDpiY() / 72));
  font_.setBold(font.bold);
  metrics_.emplace(font_, &device_);
  if (painter_.isActive()) painter_.setFont(font_);
}

int QtPagePainter::TextWidth(std::string_view text) const {
  return metrics_->horizontalAdvance(FromAnsi(text));
}

int QtPagePainter::LineSpacing() const { return metrics_->height(); }

void QtPagePainter::DrawText(const Rect& box, std::string_view text, HAlign h, VAlign v, Rgb color) {
  int flags = Qt::TextSingleLine;
  flags |= h == HAlign::Left ? Qt::AlignLeft : h == HAlign::Right ? Qt::AlignRight : Qt::AlignHCenter;
  flags |= v == VAlign::Top ? Qt::AlignTop : v == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
  painter_.setPen(ToQColor(color));
  painter_.drawText(ToQRect(box), flags, FromAnsi(text));
}

void QtPagePainter::FillRect(const Rect& box, Rgb color) { painter_.fillRect(ToQRect(box), ToQColor(color)); }

void QtPagePainter::DrawLine(int x1, int y1, int x2, int y2, int penWidth, Rgb color) {
  QPen pen(ToQColor(color));
  pen.setWidth(std::max(1, penWidth));
  pen.setCapStyle(Qt::FlatCap);
  painter_.setPen(pen);
  painter_.drawLine(x1, y1, x2, y2);
}

}  // namespace kv::report
