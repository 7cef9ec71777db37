/*
 * Paints the skinned installer's background. The window silhouette is filled near-black on the
 * layout's key colour, brushed metal fills it inside a 1-pixel rim, and edge highlights follow.
 * Then come the caption tab, the header strip, a light inset panel and the maker's mark.
 * LightPanel and BrushedMetal take the image itself and not a painter, so the painter in use is
 * ended before LightPanel and a new one opened afterwards. The spots for the title buttons, header
 * and edition label come from the installer layout, so the art lines up with what the window draws
 * over it.
 */
#include <QLinearGradient>
#include <QPainterPath>

#include "install/ui/installer_layout.h"
#include "tools/installer_art/installer_art.h"
#include "tools/installer_art/installer_art_kit.h"
#include "tools/skin/art_kit.h"

namespace kv::install::art {
namespace {

using skin::art::Grey;
namespace layout = install::ui;

// The window's outline: a caption tab at the top left joined by a rounded inner corner to the body.
QPainterPath WindowOutline() {
  // The tab (310×50 at 2,2) and the body (from y=34) overlap between y=34 and y=52, so their union
  // is one shape.
  QPainterPath tab;
  tab.addRoundedRect(QRectF(2, 2, 310, 50), 11, 11);
  QPainterPath body;
  body.addRoundedRect(QRectF(0, 34, 491, 249), 16, 16);
  // Takes a 10×10 square at the tab's right end and removes a radius-10 circle centred on its
  // top-right corner. What is left is a concave fillet running from the tab's side down to the
  // body's top.
  QPainterPath corner;
  corner.addRect(QRectF(312, 24, 10, 10));
  QPainterPath bite;
  bite.addEllipse(QPointF(322, 24), 10, 10);
  return tab.united(body).united(corner.subtracted(bite));
}

void CaptionTab(QPainter& p) {
  // The emblem is centred on the system-menu spot with radius 8.5.
  Emblem(p, QRectF(layout::kSystemMenuSpot).center(), 8.5);
  QFont title = skin::art::SansBold(12);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  skin::art::PrintedText(p, QRectF(40, 9, 210, 20), QStringLiteral("Corvane Installation"), title, 222,
                         Qt::AlignLeft | Qt::AlignVCenter);
  // The caps are drawn first and the glyphs over them: a minus 2 px below the minimise centre, and
  // a ±2.8 px cross on the close centre.
  const QRectF minimise(layout::kMinimiseSpot), close(layout::kCloseSpot);
  RoundCap(p, minimise);
  RoundCap(p, close);
  // save/restore keeps the antialiasing and round-capped pen local to the glyphs.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Grey(228), 1.6, Qt::SolidLine, Qt::RoundCap));
  const QPointF m = minimise.center() + QPointF(0, 2);
  p.drawLine(m - QPointF(3.2, 0), m + QPointF(3.2, 0));
  const QPointF c = close.center();
  p.drawLine(c + QPointF(-2.8, -2.8), c + QPointF(2.8, 2.8));
  p.drawLine(c + QPointF(2.8, -2.8), c + QPointF(-2.8, 2.8));
  p.restore();
}

void HeaderStrip(QPainter& p) {
  // The strip covers exactly where the header sprite goes, so DrawGadgets can copy the header
  // sprite from this background unchanged.
  const QRectF strip(QRectF(layout::kHeaderAt, QSizeF(layout::kHeaderSprite.size())));
  DarkGlass(p, strip, 5);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  skin::art::CompactDisc(p, QPointF(strip.left() + 31, strip.center().y()), 23);
  QLinearGradient silver(0, strip.top() + 14, 0, strip.top() + 38);
  silver.setColorAt(0.0, Grey(255));
  silver.setColorAt(0.6, Grey(198));
  silver.setColorAt(1.0, Grey(150));
  const QFont name = skin::art::SansBold(24);
  const QString product = QStringLiteral("KV-CDPlayer");
  const double x = strip.left() + 66;
  p.setFont(name);
  p.setPen(QPen(QBrush(silver), 1.0));
  p.drawText(QPointF(x, strip.top() + 36), product);
  p.setFont(skin::art::Sans(15));
  p.setPen(QColor(255, 64, 48));
  // The smaller red label starts 6 px past the name's measured width, on the same baseline at top
  // + 36.
  p.drawText(QPointF(x + QFontMetricsF(name).horizontalAdvance(product) + 6, strip.top() + 36), QStringLiteral("2.5"));
  // The rule fades from red to fully transparent over 220 px, just under the name at top + 41.
  QLinearGradient line(x, 0, x + 220, 0);
  line.setColorAt(0.0, QColor(255, 40, 30, 220));
  line.setColorAt(1.0, QColor(255, 40, 30, 0));
  p.fillRect(QRectF(x, strip.top() + 41, 220, 1.5), line);
  p.setFont(skin::art::Sans(10));
  p.setPen(Grey(172));
  p.drawText(QPointF(x + 1, strip.top() + 53), QStringLiteral("Audio CD player and disc database"));
  QFont setup = skin::art::SansBold(8);
  setup.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
  p.setFont(setup);
  p.setPen(Grey(132));
  // Above the edition label, which the window writes into its rectangle.
  const QRect edition = layout::kSkinnedEditionRect;
  // The box starts 20 px left of the edition rectangle and ends at its right edge, so the
  // right-aligned word sits flush with it, 18 px above.
  p.drawText(QRectF(edition.left() - 20, edition.top() - 18, edition.width() + 20, 12), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("INSTALLATION"));
}

void MakerMark(QPainter& p) {
  // The maker's mark on the left of the button band, clear of every button and pointer line.
  Emblem(p, QPointF(40, 244), 11);
  QFont maker = skin::art::SansBold(11);
  maker.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  skin::art::PrintedText(p, QRectF(57, 232, 92, 14), QStringLiteral("CORVANE"), maker, 214, Qt::AlignLeft | Qt::AlignVCenter);
  skin::art::PrintedText(p, QRectF(57, 246, 92, 10), QStringLiteral("software"), skin::art::Sans(8), 150,
                         Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

QImage DrawBack() {
  QImage img(layout::kBackSize, QImage::Format_RGB32);
  // Everything the silhouette does not cover keeps the key colour.
  img.fill(QColor(layout::kKeyRed, layout::kKeyGreen, layout::kKeyBlue));
  const QPainterPath outline = WindowOutline();
  {
    // The silhouette is drawn without smoothing: the window's shape keeps whole pixels, and an edge
    // pixel blended with the key colour would show as a pink fringe.
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Grey(6));
    p.drawPath(outline);
  }
  // A width-2 stroke straddles the outline, 1 px on each side. Subtracting it leaves a path 1 px
  // inside, so the dark fill shows as a 1-px rim around the metal.
  QPainterPath inner = outline;
  {
    QPainterPathStroker shrink;
    shrink.setWidth(2.0);
    inner = outline.subtracted(shrink.createStroke(outline));
  }
  // Top grey 82, bottom grey 46 and seed 7, in the same argument order as in GraphiteSlab.
  skin::art::BrushedMetal(img, inner, 82, 46, 7);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The body's edge: light along the top of tab and body, shade at the bottom.
  p.setPen(QPen(Grey(200, 110), 1.0));
  // Half-pixel y values put each 1-px antialiased line on a single pixel row.
  p.drawLine(QPointF(13, 3.5), QPointF(300, 3.5));
  p.drawLine(QPointF(332, 35.5), QPointF(476, 35.5));
  p.setPen(QPen(Grey(0, 120), 1.0));
  p.drawLine(QPointF(16, 281.5), QPointF(475, 281.5));
  CaptionTab(p);
  HeaderStrip(p);
  // Ended here because LightPanel opens its own painters on img, and two painters cannot be active
  // on one image.
  p.end();
  LightPanel(img, QRectF(19, 104, 452, 110), 5, 11);
  // A fresh painter, opened after LightPanel has finished with the image.
  QPainter band(&img);
  band.setRenderHint(QPainter::Antialiasing);
  MakerMark(band);
  return img;
}

}  // namespace kv::install::art
