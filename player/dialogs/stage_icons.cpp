/*
 * Draws the stage marks with a painter onto a transparent square pixmap: a filled arrow outline, a
 * three-point check polyline, or two crossing lines. Every coordinate is a fraction of the size.
 */
#include "player/dialogs/stage_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace kv::dialogs {

QPixmap StageMarkPixmap(StageMark mark, int size, qreal pixelRatio) {
  // Allocated in device pixels, then painted in points: size 16 at ratio 2 gives 32 x 32 pixels
  // drawn in 16-point coordinates.
  QPixmap pixmap(QSize(size, size) * pixelRatio);
  pixmap.setDevicePixelRatio(pixelRatio);
  pixmap.fill(Qt::transparent);
  // None leaves the pixmap fully transparent.
  if (mark == StageMark::None) return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  switch (mark) {
    case StageMark::Arrow: {
      QPainterPath arrow;
      arrow.moveTo(0.15 * s, 0.38 * s);
      arrow.lineTo(0.50 * s, 0.38 * s);
      arrow.lineTo(0.50 * s, 0.15 * s);
      arrow.lineTo(0.90 * s, 0.50 * s);
      arrow.lineTo(0.50 * s, 0.85 * s);
      arrow.lineTo(0.50 * s, 0.62 * s);
      arrow.lineTo(0.15 * s, 0.62 * s);
      arrow.closeSubpath();
      painter.fillPath(arrow, QColor(0x1f, 0x5f, 0xbf));
      break;
    }
    case StageMark::Check: {
      // The stroke is 16% of the size, so a 16-point mark is drawn with a pen about 2.6 points
      // wide.
      QPen pen(QColor(0x1e, 0x8c, 0x3a), s * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter.setPen(pen);
      const QPointF points[] = {{0.18 * s, 0.55 * s}, {0.42 * s, 0.78 * s}, {0.84 * s, 0.24 * s}};
      painter.drawPolyline(points, 3);
      break;
    }
    case StageMark::Cross: {
      QPen pen(QColor(0xc0, 0x28, 0x28), s * 0.16, Qt::SolidLine, Qt::RoundCap);
      painter.setPen(pen);
      painter.drawLine(QPointF(0.25 * s, 0.25 * s), QPointF(0.75 * s, 0.75 * s));
      painter.drawLine(QPointF(0.75 * s, 0.25 * s), QPointF(0.25 * s, 0.75 * s));
      break;
    }
    // This case is never reached after the early return, but it keeps the switch complete over the
    // enum.
    case StageMark::None: break;
  }
  return pixmap;
}

}  // namespace kv::dialogs
