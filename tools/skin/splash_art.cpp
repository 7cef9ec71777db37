/*
 * Paints the splash at kSplashSize: brushed metal over the whole image, a dark border with a light
 * top edge, a recessed glass panel on the right, and a disc on the left. On the glass go the name,
 * the version, a tagline, the maker, a right-aligned starting notice and a red line that fades
 * out.
 */
#include "tools/skin/other_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/skin/art_kit.h"

namespace kv::skin::art {

QImage DrawSplash() {
  const int w = kSplashSize.w, h = kSplashSize.h;
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Grey(0));
  QPainterPath body;
  body.addRect(QRectF(0, 0, w, h));
  BrushedMetal(img, body, 78, 44, 1);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QPen(Grey(8), 1.0));
  p.setBrush(Qt::NoBrush);
  // Half-pixel coordinates centre the 1-pixel antialiased pen on whole pixel rows and columns. The
  // w - 1 by h - 1 size keeps the stroke inside the image.
  p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  p.setPen(QPen(Grey(170, 120), 1.0));
  p.drawLine(QPointF(1.5, 1.5), QPointF(w - 2, 1.5));
  // A dark glass window on the right half carries the name.
  const QRectF glass(168, 22, 342, 125);
  // The recess is drawn first, so the glass fill covers its inner part and only the sunken edge
  // remains.
  Recess(p, glass, 5, 2);
  QLinearGradient g(glass.topLeft(), glass.bottomLeft());
  g.setColorAt(0.0, Grey(36));
  g.setColorAt(1.0, Grey(12));
  p.setPen(QPen(Grey(4), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(glass, 5, 5);
  CompactDisc(p, QPointF(86, 85), 66);

  QLinearGradient silver(0, 44, 0, 84);
  silver.setColorAt(0.0, Grey(255));
  silver.setColorAt(0.6, Grey(196));
  silver.setColorAt(1.0, Grey(150));
  const QFont title = SansBold(34);
  const QString name = QStringLiteral("KV-CDPlayer");
  p.setFont(title);
  p.setPen(QPen(QBrush(silver), 1.0));
  p.drawText(QPointF(186, 80), name);
  p.setFont(Sans(20));
  p.setPen(QColor(255, 64, 48));
  // The version starts 8 pixels after the measured advance of the title, so it follows the title
  // whatever width the font gives.
  p.drawText(QPointF(186 + QFontMetricsF(title).horizontalAdvance(name) + 8, 80), QStringLiteral("2.5"));
  p.setFont(Sans(12));
  p.setPen(Grey(176));
  p.drawText(QPointF(188, 104), QStringLiteral("Audio CD player and disc database"));
  QFont maker = SansBold(10);
  maker.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
  p.setFont(maker);
  p.setPen(Grey(130));
  p.drawText(QPointF(188, 134), QStringLiteral("CORVANE"));
  p.setFont(Sans(9));
  p.setPen(Grey(120));
  p.drawText(QRectF(300, 122, 196, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("starting\u2026"));
  // A thin red line like the display's light under the name.
  QLinearGradient line(188, 0, 496, 0);
  line.setColorAt(0.0, QColor(255, 40, 30, 220));
  line.setColorAt(1.0, QColor(255, 40, 30, 0));
  p.fillRect(QRectF(188, 88, 308, 1.5), line);
  return img;
}

}  // namespace kv::skin::art
