/*
 * Draws the display's glass and every lit or unlit mark on it in three reds. Each mark is a Shapes
 * closure that paints in one ink, in coordinates relative to its cell. LcdCell calls the faint
 * closure once, then adds a blurred copy of the lit shapes as glow before drawing the lit shapes
 * sharp on top. Digits come from a seven-bit segment mask, drawn either as slanted hexagons or as
 * whole-pixel rectangles. Text comes from the monospace font, and annotations come from a table of
 * pixel rows.
 */
#include "tools/skin/lcd_art.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/skin/art_kit.h"

namespace kv::skin::art {

QColor LcdGlass() { return QColor(22, 5, 5); }
QColor LcdUnlit() { return QColor(50, 10, 10); }
QColor LcdLit() { return QColor(255, 0, 0); }

namespace {

// Box blur of the alpha channel, a few passes: the soft light around lit segments.
void BlurAlpha(QImage& img, int radius, int passes) {
  // Separable box filter: each pass runs horizontally into tmp, then vertically back into a. Near
  // the edges the window shrinks and n counts only the pixels inside, so the edges are not
  // darkened. With radius 1, one isolated alpha of 255 becomes 85 in three pixels after the
  // horizontal pass, then 28 across a 3 x 3 square. Every output pixel becomes pure red carrying
  // its blurred alpha.
  const int w = img.width(), h = img.height();
  std::vector<int> a(static_cast<std::size_t>(w) * h), tmp(a.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) a[y * w + x] = qAlpha(img.pixel(x, y));
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int s = 0, n = 0;
        for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k, ++n) s += a[y * w + k];
        tmp[y * w + x] = s / n;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int s = 0, n = 0;
        for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k, ++n) s += tmp[k * w + x];
        a[y * w + x] = s / n;
      }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(255, 0, 0, a[y * w + x]));
}

}  // namespace

void LcdCell(QImage& image, const Rect& r, const Shapes& unlit, const Shapes& lit) {
  QPainter p(&image);
  p.setClipRect(ToQRect(r));
  p.fillRect(ToQRect(r), LcdGlass());
  p.translate(r.x, r.y);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (unlit) unlit(p, LcdUnlit());
  if (!lit) return;
  // Glow: the lit shapes blurred, added in red.
  const int pad = 3;
  // The blur reaches two pixels beyond a shape (radius 1, two passes), so three pixels of margin
  // keep the glow from being cut at this image's edge.
  QImage glow(r.w + 2 * pad, r.h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
  glow.fill(Qt::transparent);
  {
    QPainter g(&glow);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.translate(pad, pad);
    lit(g, QColor(255, 0, 0));
  }
  // setPixel with qRgba(255, 0, 0, a) for a below 255 is only a valid colour in non-premultiplied
  // ARGB32, hence the conversion before blurring.
  glow = glow.convertToFormat(QImage::Format_ARGB32);
  BlurAlpha(glow, 1, 2);
  p.save();
  p.setOpacity(0.55);
  // Plus adds the glow's red onto the glass and the unlit shapes instead of covering them. The
  // sharp lit shapes are then drawn over it.
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.drawImage(QPointF(-pad, -pad), glow);
  p.restore();
  lit(p, LcdLit());
}

namespace {

struct DigitGeometry {
  double x0, y0, w, h, t, slant, gap;
};

// Per style this gives the digit box's left, top, width and height, the segment thickness, how far
// the top leans right, and the gap trimmed from each segment end. Small and any unlisted value
// take the last set.
DigitGeometry GeometryOf(DigitStyle style) {
  switch (style) {
    case DigitStyle::Time:
      return {2.0, 1.5, 9.0, 17.0, 2.1, 1.6, 0.45};
    case DigitStyle::Compact:
      return {1.2, 1.0, 6.0, 12.0, 1.6, 1.0, 0.35};
    case DigitStyle::Small:
      break;
  }
  return {0.5, 0.5, 5.0, 8.0, 1.0, 0.0, 0.0};
}

// Segment bits: a b c d e f g from bit 0.
constexpr unsigned kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Shears a point: x moves right by the full slant at the box's top and by nothing at its bottom.
// For Time (slant 1.6, h 17), a point at mid-height moves right by 0.8.
QPointF Slanted(const DigitGeometry& g, double x, double y) {
  return {x + g.slant * (1.0 - (y - g.y0) / g.h), y};
}

// Each segment is a hexagon with pointed ends, shortened by gap at both ends so neighbours meet
// tip to tip without touching. Indices 0 to 6 are top, upper right, lower right, bottom, lower
// left, upper left and middle.
QPainterPath Segment(const DigitGeometry& g, int seg) {
  const double t = g.t, ht = t / 2, gp = g.gap;
  const double l = g.x0, r = g.x0 + g.w, top = g.y0, bot = g.y0 + g.h, mid = g.y0 + g.h / 2;
  std::vector<QPointF> pts;
  auto horizontal = [&](double y) {
    pts = {{l + gp, y}, {l + ht + gp, y - ht}, {r - ht - gp, y - ht}, {r - gp, y}, {r - ht - gp, y + ht},
           {l + ht + gp, y + ht}};
  };
  auto vertical = [&](double x, double y1, double y2) {
    pts = {{x, y1 + gp}, {x + ht, y1 + ht + gp}, {x + ht, y2 - ht - gp}, {x, y2 - gp}, {x - ht, y2 - ht - gp},
           {x - ht, y1 + ht + gp}};
  };
  switch (seg) {
    case 0: horizontal(top + ht); break;
    case 1: vertical(r - ht, top + ht, mid); break;
    case 2: vertical(r - ht, mid, bot - ht); break;
    case 3: horizontal(bot - ht); break;
    case 4: vertical(l + ht, mid, bot - ht); break;
    case 5: vertical(l + ht, top + ht, mid); break;
    default: horizontal(mid); break;
  }
  QPainterPath path;
  path.moveTo(Slanted(g, pts[0].x(), pts[0].y()));
  for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(Slanted(g, pts[i].x(), pts[i].y()));
  path.closeSubpath();
  return path;
}

// The 6 x 9 digits: one-pixel segments placed on whole pixels, so they stay sharp.
void SmallSegment(QPainter& p, int seg, const QColor& ink) {
  const QRect rects[7] = {{1, 0, 4, 1}, {4, 1, 1, 3}, {4, 4, 1, 4}, {1, 8, 4, 1}, {1, 4, 1, 4}, {1, 1, 1, 3}, {2, 4, 2, 1}};
  // Segments b..e reach the corners of a and d only where both are drawn; small gaps read as
  // segments, as on the real thing.
  QRect r = rects[seg];
  // Segments c and e start at row 5, just below the middle bar on row 4. For example, the rect {4,
  // 4, 1, 4} becomes rows 5 to 7.
  if (seg == 2 || seg == 4) r.setTop(5), r.setHeight(3);
  p.fillRect(r, ink);
}

}  // namespace

Shapes DigitSegments(DigitStyle style, int digit, bool litSegments) {
  return [style, digit, litSegments](QPainter& p, const QColor& ink) {
    // A digit outside 0..9, such as -1, has no segment on. So with litSegments false all seven
    // segments are drawn, giving the full faint digit.
    const unsigned bits = digit >= 0 && digit <= 9 ? kDigitSegments[digit] : 0u;
    for (int seg = 0; seg < 7; ++seg) {
      const bool on = (bits >> seg) & 1u;
      if (on != litSegments) continue;
      // Antialiasing is off so the one-pixel rectangles fill whole pixels only.
      if (style == DigitStyle::Small) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        SmallSegment(p, seg, ink);
        p.restore();
        continue;
      }
      p.save();
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPath(Segment(GeometryOf(style), seg));
      p.restore();
    }
  };
}

Shapes ColonDots(DigitStyle style) {
  return [style](QPainter& p, const QColor& ink) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Only Time gets the larger dots. In both sets the lower dot sits further left, following the
    // digits' slant.
    if (style == DigitStyle::Time) {
      p.drawEllipse(QRectF(1.3, 5.2, 2.5, 2.5));
      p.drawEllipse(QRectF(0.6, 12.4, 2.5, 2.5));
    } else {
      p.drawEllipse(QRectF(1.2, 3.6, 1.8, 1.8));
      p.drawEllipse(QRectF(0.8, 8.6, 1.8, 1.8));
    }
    p.restore();
  };
}

namespace {

QString Unicode(unsigned char c) {
  if (c == 0x80) return QString(QChar(0x20AC));
  return QString(QChar(static_cast<ushort>(c)));
}

}  // namespace

Shapes Glyph(unsigned char c, bool line1) {
  return [c, line1](QPainter& p, const QColor& ink) {
    if (c == ' ') return;
    p.save();
    p.setFont(line1 ? MonoBold(15) : MonoBold(11));
    p.setPen(ink);
    const Size cell = line1 ? kLine1GlyphSize : kLine2GlyphSize;
    const int baseline = line1 ? 12 : 9;
    const QFontMetricsF fm(p.font());
    const QString s = Unicode(c);
    // Centres the character's advance in the cell and rounds it to a whole pixel, so stems fall on
    // pixel columns. The baseline is fixed per line.
    const double x = (cell.w - fm.horizontalAdvance(s)) / 2.0;
    p.drawText(QPointF(std::round(x), baseline), s);
    p.restore();
  };
}

namespace {

struct SmallChar {
  char c;
  const char* rows[5];
};

const SmallChar kSmallCaps[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},      {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},      {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},      {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},      {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},      {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},      {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}}, {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},      {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},      {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},      {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},      {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},      {' ', {"..", "..", "..", "..", ".."}},
};

// Linear search. A character missing from the table gives null and is skipped both when measuring
// and when drawing, so SmallCapsWidth matches what SmallCaps draws.
const SmallChar* FindSmall(char c) {
  for (const SmallChar& s : kSmallCaps)
    if (s.c == c) return &s;
  return nullptr;
}

}  // namespace

int SmallCapsWidth(const char* text) {
  int w = 0;
  for (const char* t = text; *t; ++t)
    if (const SmallChar* s = FindSmall(*t)) w += static_cast<int>(std::strlen(s->rows[0])) + 1;
  // Each character adds its width plus a one-pixel gap, and the last gap is dropped. "OF" gives 3
  // + 1 + 3 + 1 - 1 = 7; an empty or wholly unknown text gives 0.
  return w > 0 ? w - 1 : 0;
}

Shapes SmallCaps(const char* text, int x, int y) {
  // Only the pointer is captured, so the text must outlive every call of the returned closure.
  return [text, x, y](QPainter& p, const QColor& ink) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    int cx = x;
    for (const char* t = text; *t; ++t) {
      const SmallChar* s = FindSmall(*t);
      if (!s) continue;
      const int w = static_cast<int>(std::strlen(s->rows[0]));
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < w; ++col)
          if (s->rows[row][col] == '#') p.fillRect(QRect(cx + col, y + row, 1, 1), ink);
      cx += w + 1;
    }
    p.restore();
  };
}

Shapes PlayIcon() {
  return [](QPainter& p, const QColor& ink) {
    QPainterPath path;
    path.moveTo(5, 1);
    path.lineTo(12, 5);
    path.lineTo(5, 9);
    path.closeSubpath();
    p.fillPath(path, ink);
  };
}

Shapes PauseIcon() {
  return [](QPainter& p, const QColor& ink) {
    p.fillRect(QRectF(5, 1, 2.5, 8), ink);
    p.fillRect(QRectF(9.5, 1, 2.5, 8), ink);
  };
}

Shapes MuteIcon() {
  return [](QPainter& p, const QColor& ink) {
    QPainterPath speaker;
    speaker.moveTo(2, 3.5);
    speaker.lineTo(4.5, 3.5);
    speaker.lineTo(7.5, 1);
    speaker.lineTo(7.5, 9);
    speaker.lineTo(4.5, 6.5);
    speaker.lineTo(2, 6.5);
    speaker.closeSubpath();
    p.fillPath(speaker, ink);
    p.save();
    p.setPen(QPen(ink, 1.3));
    p.drawLine(QPointF(9.5, 3), QPointF(13.5, 7));
    p.drawLine(QPointF(13.5, 3), QPointF(9.5, 7));
    p.restore();
  };
}

Shapes CddbFrame(int frame) {
  return [frame](QPainter& p, const QColor& ink) {
    // A disc turning a quarter a frame: its ring, a bright sector and the hole.
    const QRectF disc(2, 2, 12, 12);
    p.save();
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. The start
    // moves a quarter turn clockwise per frame (frame 0 at twelve, frame 1 at three), and the
    // negative span draws a 70-degree sector clockwise from there.
    p.drawPie(disc, (90 - frame * 90) * 16, -70 * 16);
    p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
    p.restore();
    SmallCaps("CDDB", 18, 2)(p, ink);
    // Three dots that fill up frame by frame.
    for (int i = 0; i < 3; ++i)
      if (i < frame) p.fillRect(QRect(18 + i * 5, 10, 3, 2), ink);
  };
}

}  // namespace kv::skin::art
