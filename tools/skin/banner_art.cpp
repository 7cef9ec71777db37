#include "tools/skin/other_art.h"

#include <QLinearGradient>
#include <QPainter>

#include "tools/skin/art_kit.h"

namespace kv::skin::art {
namespace {

// The "no disc" plate as it shows when fully in: dark glass with a lit white legend.
QImage NoDiscPlate(int w, int h) {
  QImage plate(w, h, QImage::Format_ARGB32_Premultiplied);
  plate.fill(Qt::transparent);
  QPainter p(&plate);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient glass(0, 0, 0, h);
  glass.setColorAt(0.0, Grey(40));
  glass.setColorAt(1.0, Grey(10));
  p.setPen(QPen(Grey(4), 1.0));
  p.setBrush(glass);
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
  // An empty disc tray drawn as a ring with a gap, then the words.
  p.setPen(QPen(Grey(210), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(12, 4, 15, 15), 120 * 16, 300 * 16);
  p.setBrush(Grey(210));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(17.5, 9.5, 4, 4));
  QFont big = SansBold(14);
  big.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  p.setFont(big);
  p.setPen(Grey(236));
  p.drawText(QRectF(36, 0, 120, h), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("NO DISC"));
  p.setFont(Sans(9));
  p.setPen(Grey(160));
  p.drawText(QRectF(150, 0, w - 160, h), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("please insert an audio disc"));
  // The same sheen as the brand glass.
  p.setPen(Qt::NoPen);
  p.setBrush(Grey(255, 20));
  p.drawRect(QRectF(2, 2, w - 4, 6));
  return plate;
}

}  // namespace

QImage DrawBanner(const QImage& sheet) {
  const Rect area = kBannerArea;
  // The plate covers the brand glass inside the banner area (its rows 0..23); the rows below are
  // the panel's own.
  const int plateW = area.w, plateH = 24;
  const QImage plate = NoDiscPlate(plateW, plateH);
  const QImage under = sheet.copy(ToQRect(area));
  QImage banner(kBannerImageSize.w, kBannerImageSize.h, QImage::Format_RGB32);
  QPainter p(&banner);
  for (int step = 1; step <= kBannerSteps; ++step) {
    const Rect frame = BannerFrame(step);
    p.drawImage(frame.x, frame.y, under);
    // Slides in from the right: a third of the way per step.
    const int offset = plateW * (kBannerSteps - step) / kBannerSteps;
    p.save();
    p.setClipRect(QRect(frame.x, frame.y, frame.w, plateH));
    p.drawImage(frame.x + offset, frame.y, plate);
    if (offset > 0) {
      // Its leading edge casts a short shadow on the glass.
      QLinearGradient shade(frame.x + offset - 6, 0, frame.x + offset, 0);
      shade.setColorAt(0.0, Grey(0, 0));
      shade.setColorAt(1.0, Grey(0, 140));
      p.fillRect(QRectF(frame.x + offset - 6, frame.y, 6, plateH), shade);
    }
    p.restore();
  }
  return banner;
}

}  // namespace kv::skin::art
