/*
 * Draws the installer's smaller pictures: the side banner, the two dialog pictures, the plain
 * layout's logo, segment strip and result icons, and the program icon at any size. The banner and
 * both dialog pictures go through TallPanel, which lays a graphite slab, a square dark-glass
 * window holding a picture drawn by a callback, two lines of name text and a caption along the
 * bottom. The other pictures paint straight onto an opaque canvas in PlainGrey. Sizes come from
 * the layout constants, except the program icon, which scales a 128-pixel design by size/128.
 */
#include <QLinearGradient>
#include <QPainterPath>
#include <functional>

#include "install/ui/installer_layout.h"
#include "tools/installer_art/installer_art.h"
#include "tools/installer_art/installer_art_kit.h"
#include "tools/skin/art_kit.h"

namespace kv::install::art {
namespace {

using skin::art::Grey;
namespace layout = install::ui;

// RGB32 has no alpha, so every picture built on this canvas is opaque; the fill sets every pixel,
// so anything left unpainted shows `fill`.
QImage Canvas(QSize size, const QColor& fill) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

// A tall graphite panel with the product's name under a picture drawn by `art`.
QImage TallPanel(QSize size, unsigned seed, const std::function<void(QPainter&, const QRectF&)>& art,
                 const QString& caption) {
  // The canvas starts at Grey(0) so the corners that the slab's 4-pixel rounding leaves bare have
  // a set colour.
  QImage img = Canvas(size, Grey(0));
  GraphiteSlab(img, QRectF(0, 0, size.width(), size.height()), 4, 84, 42, seed);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The glass is square, as wide as the panel less 8-pixel margins: on a panel 100 wide it spans
  // (8,8) to (92,92), so the name line starts at y = 92 + 12 = 104.
  const QRectF glass(8, 8, size.width() - 16, size.width() - 16);
  DarkGlass(p, glass, 4);
  // The callback runs after DarkGlass, so its picture lies on the glass; it gets the glass
  // rectangle to centre on.
  art(p, glass);
  const double y = glass.bottom() + 12;
  const QFont name = skin::art::SansBold(13);
  // The gradient spans y to y + 14 in panel coordinates, so the silver shades down across the name
  // line whatever the panel's height.
  QLinearGradient silver(0, y, 0, y + 14);
  silver.setColorAt(0.0, Grey(250));
  silver.setColorAt(1.0, Grey(170));
  p.setFont(name);
  // Text is drawn with the pen, so giving the pen the gradient brush is what colours the glyphs
  // silver.
  p.setPen(QPen(QBrush(silver), 1.0));
  p.drawText(QRectF(0, y, size.width(), 16), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("KV-CDPlayer"));
  p.setFont(skin::art::Sans(11));
  p.setPen(QColor(255, 64, 48));
  p.drawText(QRectF(0, y + 16, size.width(), 14), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("2.5"));
  QFont small = skin::art::SansBold(7);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
  p.setFont(small);
  p.setPen(Grey(150));
  // The caption is placed from the bottom edge (12 tall, ending 10 above it), not from the glass,
  // so the gap above it grows with the panel's height.
  p.drawText(QRectF(0, size.height() - 22, size.width(), 12), Qt::AlignHCenter | Qt::AlignVCenter, caption);
  return img;
}

// `s` sets the size: the apex is 0.55·s above `c` and the base 0.45·s below, 1.2·s wide; for s =
// 30 that is 36 wide and 30 tall. The bar and dot inside form an exclamation mark.
void WarningTriangle(QPainter& p, QPointF c, double s) {
  QPainterPath t;
  t.moveTo(c.x(), c.y() - s * 0.55);
  t.lineTo(c.x() + s * 0.6, c.y() + s * 0.45);
  t.lineTo(c.x() - s * 0.6, c.y() + s * 0.45);
  t.closeSubpath();
  QLinearGradient g(c - QPointF(0, s * 0.55), c + QPointF(0, s * 0.45));
  g.setColorAt(0.0, QColor(255, 214, 90));
  g.setColorAt(1.0, QColor(230, 150, 20));
  p.setPen(QPen(QColor(90, 50, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(t);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 24, 0));
  p.drawRoundedRect(QRectF(c.x() - s * 0.05, c.y() - s * 0.25, s * 0.1, s * 0.42), 1, 1);
  p.drawEllipse(c + QPointF(0, s * 0.3), s * 0.06, s * 0.06);
}

// A disk gauge nearly full: the free-space warning's picture.
void FullDisk(QPainter& p, const QRectF& glass) {
  // The drive is 60 by 30, from c.y − 18 to c.y + 12. The gauge sits 6 in from each side, and its
  // fill stops 3 pixels short of the right end so a dark sliver shows the disk as nearly full.
  const QPointF c = glass.center();
  const QRectF drive(c.x() - 30, c.y() - 18, 60, 30);
  QLinearGradient body(drive.topLeft(), drive.bottomLeft());
  body.setColorAt(0.0, Grey(200));
  body.setColorAt(1.0, Grey(110));
  p.setPen(QPen(Grey(20), 1.0));
  p.setBrush(body);
  p.drawRoundedRect(drive, 3, 3);
  const QRectF gauge(drive.left() + 6, drive.top() + 8, drive.width() - 12, 8);
  p.setBrush(Grey(30));
  p.drawRect(gauge);
  QLinearGradient fill(gauge.topLeft(), gauge.topRight());
  fill.setColorAt(0.0, QColor(255, 150, 40));
  fill.setColorAt(1.0, QColor(255, 40, 30));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRect(gauge.adjusted(1, 1, -3, -1));
  p.setBrush(QColor(120, 255, 120));
  p.drawEllipse(QPointF(drive.right() - 8, drive.bottom() - 6), 2, 2);
  // At c + (18, 22) with s = 30 the apex lands at c.y + 5.5, above the drive's bottom, so the
  // triangle overlaps its lower right corner.
  WarningTriangle(p, c + QPointF(18, 22), 30);
}

// A page with a corner turned, crossed out: the file-copy error's picture.
void BrokenCopy(QPainter& p, const QRectF& glass) {
  // The page is moved up and left by (6, 4) to leave room for the badge, which runs past the
  // page's right edge (c.x + 18) to c.x + 32.
  const QPointF c = glass.center() + QPointF(-6, -4);
  QPainterPath page;
  page.moveTo(c.x() - 18, c.y() - 24);
  page.lineTo(c.x() + 8, c.y() - 24);
  page.lineTo(c.x() + 18, c.y() - 14);
  page.lineTo(c.x() + 18, c.y() + 24);
  page.lineTo(c.x() - 18, c.y() + 24);
  page.closeSubpath();
  QLinearGradient g(c - QPointF(0, 24), c + QPointF(0, 24));
  g.setColorAt(0.0, Grey(250));
  g.setColorAt(1.0, Grey(200));
  p.setPen(QPen(Grey(30), 1.0));
  p.setBrush(g);
  p.drawPath(page);
  p.setPen(QPen(Grey(150), 1.0));
  for (int i = 0; i < 5; ++i) p.drawLine(QPointF(c.x() - 12, c.y() - 8 + 6 * i), QPointF(c.x() + 12, c.y() - 8 + 6 * i));
  FailureBadge(p, QRectF(c.x() + 4, c.y() + 6, 28, 28));
}

}  // namespace

QImage DrawSideBanner() {
  return TallPanel(layout::kSideBannerSize, 21, [](QPainter& p, const QRectF& glass) {
    // The disc's radius is half the glass width less 8, leaving an 8-pixel border of glass around
    // it.
    skin::art::CompactDisc(p, glass.center(), glass.width() / 2 - 8);
  }, QStringLiteral("SETUP"));
}

QImage DrawLogo() {
  // The maker's name is drawn twice: a Grey(255, 160) copy one pixel right and down first, then
  // the Grey(40) text over it, so a light edge shows below and to the right.
  QImage img = Canvas(layout::kLogoSize, PlainGrey());
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  Emblem(p, QPointF(13, 13.5), 11);
  QFont maker = skin::art::SansBold(12);
  maker.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
  p.setFont(maker);
  p.setPen(Grey(255, 160));
  p.drawText(QRectF(29, 2, 78, 15), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CORVANE"));
  p.setPen(Grey(40));
  p.drawText(QRectF(28, 1, 78, 15), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CORVANE"));
  QFont sub = skin::art::Sans(8);
  sub.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  p.setFont(sub);
  p.setPen(Grey(70));
  p.drawText(QRectF(29, 15, 78, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("software"));
  return img;
}

QImage DrawPlainSegments() {
  // Two 6×14 cells, lit at x 0–5 and unlit at x 7–12, with a one-pixel column between; the unlit
  // cell gets a darker top row.
  QImage img = Canvas(layout::kPlainSegmentsSize, PlainGrey());
  QPainter p(&img);
  // Lit: a deep blue block with a light top; unlit: a faint well.
  QLinearGradient lit(0, 0, 0, 16);
  lit.setColorAt(0.0, QColor(90, 120, 230));
  lit.setColorAt(0.4, QColor(20, 40, 170));
  lit.setColorAt(1.0, QColor(0, 0, 110));
  p.fillRect(QRect(0, 1, 6, 14), lit);
  p.fillRect(QRect(7, 1, 6, 14), QColor(178, 178, 178));
  p.fillRect(QRect(7, 1, 6, 1), QColor(160, 160, 160));
  return img;
}

// The two 40-pixel badges sit at x = 1 and x = 43, two pixels apart.
QImage DrawResultIcons() {
  QImage img = Canvas(layout::kResultIconsSize, PlainGrey());
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  SuccessBadge(p, QRectF(1, 1, 40, 40));
  FailureBadge(p, QRectF(43, 1, 40, 40));
  return img;
}

QImage DrawErrCopyPicture() { return TallPanel(layout::kDialogPictureSize, 31, BrokenCopy, QStringLiteral("FILE COPY")); }

QImage DrawFreeSpacePicture() {
  return TallPanel(layout::kDialogPictureSize, 41, FullDisk, QStringLiteral("DISK SPACE"));
}

QImage DrawProgramIcon(int size) {
  const double k = size / 128.0;
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  GraphiteSlab(img, QRectF(6 * k, 6 * k, 116 * k, 116 * k), 24 * k, 78, 34, 128);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  skin::art::CompactDisc(p, QPointF(64 * k, 64 * k), 47 * k);
  return img;
}

}  // namespace kv::install::art
