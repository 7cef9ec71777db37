/*
 * Paints the pieces of the skin artwork with QPainter: fonts from fixed system font files, a
 * seeded brushed-metal texture, recessed wells, embossed text, button caps, and symbols that are
 * each centred on a rectangle and scaled by s. LoadFonts has to succeed first, or the font makers
 * get Qt's fallback faces instead of the named families. ButtonCap accepts any symbol painter and
 * calls it twice, once for the shadow and once for the print.
 */
#include "tools/skin/art_kit.h"

#include <QConicalGradient>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <random>
#include <vector>

namespace kv::skin::art {

// Returns false at the first file Qt cannot add. Faces registered before that point stay
// registered.
bool LoadFonts() {
  const char* files[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
  };
  for (const char* f : files)
    if (QFontDatabase::addApplicationFont(QString::fromUtf8(f)) < 0) return false;
  return true;
}

namespace {

// The pixel size is cut to an int, so 10.8 px becomes 10 px.
QFont Make(const char* family, double px, bool bold) {
  QFont f(QString::fromUtf8(family));
  f.setPixelSize(static_cast<int>(px));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  // Grey anti-aliasing only: colour fringes would take the display hue.
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  return f;
}

}  // namespace

QFont SansBold(double px) { return Make("DejaVu Sans", px, true); }
QFont Sans(double px) { return Make("DejaVu Sans", px, false); }
QFont NarrowBold(double px) { return Make("Liberation Sans Narrow", px, true); }
QFont MonoBold(double px) { return Make("DejaVu Sans Mono", px, true); }
QFont Mono(double px) { return Make("DejaVu Sans Mono", px, false); }

// Clips the texture box to the image, and draws nothing when the shape lies outside it. The same
// seed always yields the same texture. The shade runs from topGrey on the first row to bottomGrey
// on the last.
void BrushedMetal(QImage& image, const QPainterPath& shape, int topGrey, int bottomGrey, unsigned seed) {
  const QRect box = shape.boundingRect().toAlignedRect().intersected(image.rect());
  if (box.isEmpty()) return;
  std::mt19937 rng(seed);
  std::normal_distribution<double> fine(0.0, 5.0), streak(0.0, 1.6);
  QImage tex(box.size(), QImage::Format_ARGB32);
  const int w = box.width();
  std::vector<double> row(w), smooth(w);
  for (int y = 0; y < box.height(); ++y) {
    // Long horizontal strokes: noise smeared along the row, plus a slow per-row shade.
    for (double& v : row) v = fine(rng);
    // Each pixel is the average of up to 19 samples, 9 on each side. Near the ends of a row the
    // window is cut short, and n counts only the samples actually taken.
    const int reach = 9;
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      int n = 0;
      for (int k = std::max(0, x - reach); k <= std::min(w - 1, x + reach); ++k, ++n) sum += row[k];
      smooth[x] = sum / n;
    }
    // A one-row box uses t = 0, which avoids dividing by zero.
    const double t = box.height() > 1 ? static_cast<double>(y) / (box.height() - 1) : 0.0;
    // For example, with topGrey 180 and bottomGrey 120, halfway down gives 150 before the row's
    // random shade is added.
    const double base = topGrey + (bottomGrey - topGrey) * t + streak(rng);
    auto* line = reinterpret_cast<QRgb*>(tex.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // The smoothed noise is scaled by 2.2, the added 0.5 rounds to the nearest value, and the
      // result is clamped to 0..255.
      const int v = std::clamp(static_cast<int>(base + smooth[x] * 2.2 + 0.5), 0, 255);
      line[x] = qRgb(v, v, v);
    }
  }
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The texture covers the whole bounding box, so the clip path keeps it inside the shape.
  p.setClipPath(shape);
  p.drawImage(box.topLeft(), tex);
}

void Recess(QPainter& p, const QRectF& r, double radius, int depth) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Rings run from i = depth, the outermost, down to 1. For depth 3 the light alpha goes 40, 58,
  // 76 and the dark alpha 60, 85, 110, so the wall darkens toward the opening.
  for (int i = depth; i >= 1; --i) {
    // Light lip below and to the right, shade above and to the left.
    p.setPen(QPen(Grey(150, 40 + 18 * (depth - i)), 1.0));
    p.setBrush(Qt::NoBrush);
    // The light ring sits one pixel lower and reaches one pixel further right than the dark ring
    // drawn over it, so only its bottom and right edges stay visible.
    p.drawRoundedRect(r.adjusted(-i + 0.5, -i + 1.5, i + 0.5, i + 0.5), radius + i, radius + i);
    p.setPen(QPen(Grey(0, 60 + 25 * (depth - i)), 1.0));
    p.drawRoundedRect(r.adjusted(-i + 0.5, -i + 0.5, i - 0.5, i - 0.5), radius + i, radius + i);
  }
  p.restore();
}

void PrintedText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, int grey, int flags) {
  p.save();
  p.setFont(font);
  // A dark copy of the text one pixel lower, under the text itself, gives the embossed look.
  p.setPen(Grey(0, 150));
  p.drawText(r.translated(0, 1), flags, text);
  p.setPen(Grey(grey));
  p.drawText(r, flags, text);
  p.restore();
}

void ButtonCap(QPainter& p, const QRectF& r, CapStyle style, const SymbolPainter& symbol) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double radius = style == CapStyle::Keypad ? 2.5 : 3.5;
  // The half-pixel inset puts one-pixel strokes on pixel centres, which keeps them sharp.
  const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
  // Outline, the cap's face and its light top edge.
  const int top = style == CapStyle::Large ? 124 : 110, bottom = style == CapStyle::Large ? 66 : 60;
  QLinearGradient face(body.topLeft(), body.bottomLeft());
  face.setColorAt(0.0, Grey(top));
  // The middle stop is a third of the way from the top grey to the bottom grey. For a Large cap
  // that is (2*124+66)/3 = 104.
  face.setColorAt(0.45, Grey((top * 2 + bottom) / 3));
  face.setColorAt(1.0, Grey(bottom));
  p.setPen(QPen(Grey(14), 1.0));
  p.setBrush(face);
  p.drawRoundedRect(body, radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Grey(200, 140), 1.0));
  // A highlight runs along the top, a faint one down the left and a shadow along the bottom, each
  // kept clear of the rounded corners by `radius`.
  p.drawLine(QPointF(body.left() + radius, body.top() + 1.0), QPointF(body.right() - radius, body.top() + 1.0));
  p.setPen(QPen(Grey(255, 40), 1.0));
  p.drawLine(QPointF(body.left() + 1.0, body.top() + radius), QPointF(body.left() + 1.0, body.bottom() - radius));
  p.setPen(QPen(Grey(0, 90), 1.0));
  p.drawLine(QPointF(body.left() + radius, body.bottom() - 1.0), QPointF(body.right() - radius, body.bottom() - 1.0));
  const QRectF inner = body.adjusted(2, 2, -2, -2);
  // Printed symbol with a dark shadow line under it.
  symbol(p, inner.translated(0, 1), Grey(20, 170));
  symbol(p, inner, Grey(style == CapStyle::Keypad ? 232 : 222));
  p.restore();
}

namespace {

void FillPath(QPainter& p, const QPainterPath& path, const QColor& ink) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(path);
  p.restore();
}

// The point is at `tip` and the base lies `w` away and is `h` tall. With `right` the base is on
// the left, so the point faces right.
QPainterPath Triangle(QPointF tip, double h, double w, bool right) {
  QPainterPath path;
  const double dx = right ? -w : w;
  path.moveTo(tip);
  path.lineTo(tip.x() + dx, tip.y() - h / 2);
  path.lineTo(tip.x() + dx, tip.y() + h / 2);
  path.closeSubpath();
  return path;
}

}  // namespace

void PlaySymbol(QPainter& p, const QRectF& f, const QColor& ink, double s) {
  const QPointF c = f.center();
  // With the tip 0.45s right of centre and a width of 0.9s, the base falls 0.45s left of centre,
  // so the triangle is centred.
  FillPath(p, Triangle({c.x() + s * 0.45, c.y()}, s, s * 0.9, true), ink);
}

void PauseSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s) {
  const QPointF c = f.center();
  QPainterPath path;
  // Two bars 0.28s wide with a 0.26s gap make 0.82s in all, centred on c.x.
  const double bw = s * 0.28, gap = s * 0.26;
  path.addRect(QRectF(c.x() - gap / 2 - bw, c.y() - s / 2, bw, s));
  path.addRect(QRectF(c.x() + gap / 2, c.y() - s / 2, bw, s));
  FillPath(p, path, ink);
}

void StopSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s) {
  const QPointF c = f.center();
  QPainterPath path;
  path.addRect(QRectF(c.x() - s * 0.42, c.y() - s * 0.42, s * 0.84, s * 0.84));
  FillPath(p, path, ink);
}

void SkipSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s, bool forward) {
  const QPointF c = f.center();
  const double tw = s * 0.62, bar = s * 0.2;
  // The group is 1.44s wide and centred. For s = 10, x0 = c.x-7.2, the points fall at x0+6.2 and
  // x0+12.4, and the bar ends at c.x+7.2. Backward mirrors this with the bar on the left.
  const double total = 2 * tw + bar;
  QPainterPath path;
  if (forward) {
    const double x0 = c.x() - total / 2;
    path.addPath(Triangle({x0 + tw, c.y()}, s, tw, true));
    path.addPath(Triangle({x0 + 2 * tw, c.y()}, s, tw, true));
    path.addRect(QRectF(x0 + 2 * tw, c.y() - s / 2, bar, s));
  } else {
    const double x0 = c.x() + total / 2;
    path.addPath(Triangle({x0 - tw, c.y()}, s, tw, false));
    path.addPath(Triangle({x0 - 2 * tw, c.y()}, s, tw, false));
    path.addRect(QRectF(x0 - 2 * tw - bar, c.y() - s / 2, bar, s));
  }
  // The winding rule keeps any place where parts meet or overlap filled.
  path.setFillRule(Qt::WindingFill);
  FillPath(p, path, ink);
}

void EjectSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s) {
  const QPointF c = f.center();
  QPainterPath path;
  // A triangle from s/2 above centre to 0.12s below it, then a bar from 0.28s to 0.5s below
  // centre, both 1.1s wide.
  path.moveTo(c.x(), c.y() - s / 2);
  path.lineTo(c.x() + s * 0.55, c.y() + s * 0.12);
  path.lineTo(c.x() - s * 0.55, c.y() + s * 0.12);
  path.closeSubpath();
  path.addRect(QRectF(c.x() - s * 0.55, c.y() + s * 0.28, s * 1.1, s * 0.22));
  FillPath(p, path, ink);
}

void CloseSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Flat caps end each stroke exactly at the corners of the s by s square.
  p.setPen(QPen(ink, s * 0.2, Qt::SolidLine, Qt::FlatCap));
  const QPointF c = f.center();
  p.drawLine(QPointF(c.x() - s / 2, c.y() - s / 2), QPointF(c.x() + s / 2, c.y() + s / 2));
  p.drawLine(QPointF(c.x() + s / 2, c.y() - s / 2), QPointF(c.x() - s / 2, c.y() + s / 2));
  p.restore();
}

void PlusMinusSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s, bool plus) {
  const QPointF c = f.center();
  // The thickness never drops below 2 px: s = 6 gives 1.32, which is raised to 2.
  const double t = std::max(2.0, s * 0.22);
  QPainterPath path;
  path.addRect(QRectF(c.x() - s / 2, c.y() - t / 2, s, t));
  // The vertical bar crosses the horizontal one, and the winding rule keeps the crossing filled.
  if (plus) path.addRect(QRectF(c.x() - t / 2, c.y() - s / 2, t, s));
  path.setFillRule(Qt::WindingFill);
  FillPath(p, path, ink);
}

void CompactSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s) {
  // A wide window shrinking to a thin bar.
  const QPointF c = f.center();
  QPainterPath path;
  path.addRect(QRectF(c.x() - s * 0.55, c.y() + s * 0.2, s * 1.1, s * 0.26));
  FillPath(p, path, ink);
}

void RestoreSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = f.center();
  p.setPen(QPen(ink, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(c.x() - s / 2, c.y() - s * 0.35, s, s * 0.7));
  p.fillRect(QRectF(c.x() - s / 2, c.y() - s * 0.35, s, 2.0), ink);
  p.restore();
}

void ListSymbol(QPainter& p, const QRectF& f, const QColor& ink, double s) {
  const QPointF c = f.center();
  QPainterPath path;
  for (int i = 0; i < 3; ++i) {
    // Three rows 0.4s apart, starting s/2 above centre. Each row is a 0.2s square followed by a
    // 0.8s bar, and the last row ends s/2 below centre.
    const double y = c.y() - s / 2 + i * s * 0.4;
    path.addRect(QRectF(c.x() - s * 0.55, y, s * 0.2, s * 0.2));
    path.addRect(QRectF(c.x() - s * 0.25, y, s * 0.8, s * 0.2));
  }
  FillPath(p, path, ink);
}

void CompactDisc(QPainter& p, QPointF c, double r) {
  // The sweep starts at 35 degrees. The nine stops sit at i/8, and the first and last share one
  // grey, so there is no seam where the sweep closes.
  QConicalGradient rainbow(c, 35);
  const QColor stops[] = {QColor(222, 226, 232), QColor(255, 214, 226), QColor(216, 236, 255), QColor(214, 255, 226),
                          QColor(255, 246, 206), QColor(222, 226, 232), QColor(236, 214, 255), QColor(206, 246, 255),
                          QColor(222, 226, 232)};
  for (int i = 0; i < 9; ++i) rainbow.setColorAt(i / 8.0, stops[i]);
  p.setPen(QPen(QColor(70, 72, 78), 1.2));
  p.setBrush(rainbow);
  p.drawEllipse(c, r, r);
  // Transparent at the centre, then darkening over the last 8 percent of the radius.
  QRadialGradient depth(c, r);
  depth.setColorAt(0.0, QColor(0, 0, 0, 0));
  depth.setColorAt(0.92, QColor(0, 0, 0, 20));
  depth.setColorAt(1.0, QColor(0, 0, 0, 70));
  p.setPen(Qt::NoPen);
  p.setBrush(depth);
  p.drawEllipse(c, r, r);
  // Light on the grooves.
  for (int i = 0; i < 2; ++i) {
    QPainterPath beam;
    // Two 18-degree wedges 180 degrees apart light opposite sides of the disc.
    const double a = i == 0 ? 40 : 220;
    beam.moveTo(c);
    beam.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), a, 18);
    beam.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawPath(beam);
  }
  // The hub ring at 0.32r and the hole at 0.1r are drawn last, over both gradients.
  p.setBrush(QColor(200, 205, 212, 200));
  p.setPen(QPen(QColor(120, 124, 130), 1.0));
  p.drawEllipse(c, r * 0.32, r * 0.32);
  p.setBrush(QColor(36, 38, 42));
  p.setPen(QPen(QColor(20, 20, 22), 1.0));
  p.drawEllipse(c, r * 0.1, r * 0.1);
}

void TextSymbol(QPainter& p, const QRectF& f, const QColor& ink, const QString& text, const QFont& font) {
  p.save();
  p.setFont(font);
  p.setPen(ink);
  p.drawText(f, Qt::AlignCenter, text);
  p.restore();
}

}  // namespace kv::skin::art
