/*
 * Paints the player's three cursor pictures, each on its own transparent 32 x 32 canvas. The arrow
 * and the hand are vector outlines that pass through one shared painting routine, which gives them
 * the same shadow, metal and rim. The hand then gets finger creases on top, and the wait cursor
 * reuses the disc drawing from the art kit.
 */
#include "tools/skin/cursor_art.h"

#include <QPainter>
#include <QPainterPath>

#include "tools/skin/art_kit.h"

namespace kv::skin::art {
namespace {

QImage Canvas() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Graphite inside, a light rim, a soft shadow down and to the right.
void Shape(QImage& image, const QPainterPath& path) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  // The shadow goes down first, offset 1.5 down and right, so the body painted over it leaves only
  // a lower-right fringe showing.
  p.drawPath(path.translated(1.5, 1.5));
  // The gradient runs diagonally across the outline's bounding box, from grey 78 at the top left
  // to grey 28 at the bottom right.
  QLinearGradient metal(path.boundingRect().topLeft(), path.boundingRect().bottomRight());
  metal.setColorAt(0, Grey(78));
  metal.setColorAt(1, Grey(28));
  p.setBrush(metal);
  p.setPen(QPen(Grey(236), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

}  // namespace

QImage DrawArrowCursor() {
  QImage image = Canvas();
  QPainterPath arrow;
  arrow.moveTo(1.5, 1.5);
  arrow.lineTo(1.5, 19);
  arrow.lineTo(6, 14.8);
  arrow.lineTo(9.2, 21.5);
  arrow.lineTo(12, 20.2);
  arrow.lineTo(8.9, 13.6);
  arrow.lineTo(14.6, 13.6);
  arrow.closeSubpath();
  Shape(image, arrow);
  return image;
}

QImage DrawHandCursor() {
  QImage image = Canvas();
  // A pointing hand: the index finger up, three fingers folded, the thumb at the left.
  QPainterPath hand;
  hand.moveTo(7.5, 13);
  hand.lineTo(7.5, 3);
  hand.cubicTo(7.5, 0.8, 10.5, 0.8, 10.5, 3);
  hand.lineTo(10.5, 10.5);
  hand.cubicTo(10.5, 8.8, 13.5, 8.8, 13.5, 10.8);
  hand.cubicTo(13.5, 9.2, 16.5, 9.2, 16.5, 11.3);
  hand.cubicTo(16.5, 9.8, 19.5, 9.8, 19.5, 12);
  hand.lineTo(19.5, 18);
  hand.cubicTo(19.5, 21.5, 17.5, 23.5, 15.5, 24.5);
  hand.lineTo(15.5, 26.5);
  hand.lineTo(8.5, 26.5);
  hand.lineTo(8.5, 24.5);
  hand.cubicTo(6.5, 23, 4.5, 20, 2.8, 16.8);
  hand.cubicTo(2, 15.2, 3.8, 13.6, 5.2, 14.8);
  hand.closeSubpath();
  Shape(image, hand);
  // Shape's painter has ended by this point, so a fresh painter can draw the creases over the
  // filled hand.
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Grey(150), 0.9));
  // These x positions are where the knuckle bumps of the outline join, so each line marks the gap
  // between two folded fingers.
  for (double x : {10.5, 13.5, 16.5}) p.drawLine(QPointF(x, 12.5), QPointF(x, 16));
  return image;
}

QImage DrawWaitCursor() {
  QImage image = Canvas();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  // The shadow is centred 1.5 down and right of the disc's centre (11, 11), the same offset Shape
  // uses.
  p.drawEllipse(QPointF(12.5, 12.5), 10, 10);
  CompactDisc(p, QPointF(11, 11), 10);
  return image;
}

}  // namespace kv::skin::art
