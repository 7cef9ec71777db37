/*
 * Stateless drawing helpers for the panel: colour conversion, the window-mask shape, the
 * full-screen backdrop with its layered shadow, and copying the panel from the sheet without its
 * corners. Callers supply the painter, its clip and the sheet.
 */
#include "player/ui/panel_look.h"

#include <QPainter>
#include <QPainterPath>

#include "player/skin/skin_layout.h"

namespace kv::ui {

QColor FromColorRef(int colorRef) {
  // The low byte is red: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

QRegion PanelShape(QSize size) {
  // addRoundedRect takes radii, while the corner size is the ellipse's diameter, hence the
  // halving.
  const qreal radius = skin::kPanelCornerSize / 2.0;
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), radius, radius);
  // A QRegion cannot hold curves, so the path is flattened into a polygon first.
  return QRegion(path.toFillPolygon().toPolygon());
}

void PaintBackdrop(QPainter& painter, const QRect& screen, const QRect& panel, QColor back, bool shadow) {
  painter.fillRect(screen, back);
  if (!shadow) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  QRect rect = panel.translated(17, 17).adjusted(-8, -8, 8, 8);
  for (int c = 10; c >= 1; --c) {
    // At c = 10, channel 90 gives 30 + 60 = 90 (the background itself); at c = 1 it gives 30 + 6 =
    // 36, close to a third. Integer division rounds each step down.
    auto channel = [c](int ch) { return ch / 3 + (2 * ch / 3) * c / 10; };
    painter.setBrush(QColor(channel(back.red()), channel(back.green()), channel(back.blue())));
    // The corner radius shrinks with the rectangle: 15 at c = 10 down to 6 at c = 1.
    const qreal radius = (2 * c + 10) / 2.0;
    painter.drawRoundedRect(rect, radius, radius);
    // Each darker step lies inside the lighter one before it, so the shadow fades outwards.
    rect.adjust(2, 2, -2, -2);
  }
  painter.restore();
}

void PaintPanelWithoutCorners(QPainter& painter, const QImage& sheet, QPoint at) {
  const int w = skin::kPanel.w, h = skin::kPanel.h;
  const QRect parts[] = {
      {1, 1, w - 2, h - 2},      // the inner 575 x 169
      {3, 0, w - 6, 1},          // top edge
      {3, h - 1, w - 6, 1},      // bottom edge
      {0, 3, 1, h - 6},          // left edge
      {w - 1, 3, 1, h - 6},      // right edge
  };
  // Each part is drawn at its own sheet offset plus `at`, so it lands where it sits in the
  // picture. The corner pixels outside these parts stay as the backdrop painted them.
  for (const QRect& r : parts) painter.drawImage(at + r.topLeft(), sheet, r);
}

}  // namespace kv::ui
