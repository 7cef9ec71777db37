/*
 * Shared drawing pieces for the installer art: graphite slabs and light panels filled with brushed
 * metal, dark glass, push and round caps, an emblem, result badges and progress lights. The
 * functions taking a QImage& alternate between QPainter drawing and skin::art::BrushedMetal on the
 * image, opening a fresh painter after each metal fill. The caller must therefore hold no active
 * painter on that image. Each public function taking a QPainter& saves and restores its state.
 * Badge does not, but it is only called inside SuccessBadge's and FailureBadge's save/restore.
 */
#include "tools/installer_art/installer_art_kit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <random>

#include "tools/skin/art_kit.h"

namespace kv::install::art {

using skin::art::Grey;

// Fills a dark rounded body that shows as a 1-px rim, and brushed metal inside it with a radius
// one less. Then it draws edge lines: a light top, a fainter left, and a dark bottom and right,
// each stopping `radius` short of the corners.
void GraphiteSlab(QImage& image, const QRectF& r, double radius, int topGrey, int bottomGrey, unsigned seed) {
  QPainterPath body;
  body.addRoundedRect(r, radius, radius);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Grey(6));
    p.drawPath(body);
  }
  QPainterPath inner;
  inner.addRoundedRect(r.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
  skin::art::BrushedMetal(image, inner, topGrey, bottomGrey, seed);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Grey(200, 120), 1.0));
  // y = top + 1.5 centres the 1-px line on the first row inside the rim.
  p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
  p.setPen(QPen(Grey(160, 50), 1.0));
  p.drawLine(QPointF(r.left() + 1.5, r.top() + radius), QPointF(r.left() + 1.5, r.bottom() - radius));
  p.setPen(QPen(Grey(0, 110), 1.0));
  p.drawLine(QPointF(r.left() + radius, r.bottom() - 1.5), QPointF(r.right() - radius, r.bottom() - 1.5));
  p.drawLine(QPointF(r.right() - 1.5, r.top() + radius), QPointF(r.right() - 1.5, r.bottom() - radius));
}

void LightPanel(QImage& image, const QRectF& r, double radius, unsigned seed) {
  {
    // The recess uses a short-lived painter that is gone before BrushedMetal writes the face.
    QPainter p(&image);
    skin::art::Recess(p, r, radius, 2);
  }
  QPainterPath face;
  face.addRoundedRect(r, radius, radius);
  // The face greys are fixed; callers choose only the rectangle, radius and seed.
  skin::art::BrushedMetal(image, face, 226, 204, seed);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  // Inner shade along the top, as light falls into a recess.
  QLinearGradient shade(r.topLeft(), r.topLeft() + QPointF(0, 6));
  shade.setColorAt(0.0, Grey(0, 70));
  shade.setColorAt(1.0, Grey(0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  // The gradient fades to clear 6 px down, and padding keeps it clear below that, so filling the
  // whole face darkens only the top strip.
  p.drawRoundedRect(r, radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Grey(40), 1.0));
  // Inset by half a pixel so the 1-px pen falls wholly inside r.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void DarkGlass(QPainter& p, const QRectF& r, double radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  skin::art::Recess(p, r, radius, 2);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, Grey(38));
  g.setColorAt(0.5, Grey(22));
  g.setColorAt(1.0, Grey(12));
  p.setPen(QPen(Grey(4), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  // A soft reflection across the glass.
  QLinearGradient shine(r.topLeft(), QPointF(r.left() + r.width() * 0.35, r.bottom()));
  shine.setColorAt(0.0, Grey(255, 24));
  shine.setColorAt(1.0, Grey(255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  QPainterPath sheen;
  sheen.moveTo(r.left() + 2, r.top() + 2);
  sheen.lineTo(r.left() + r.width() * 0.42, r.top() + 2);
  sheen.lineTo(r.left() + r.width() * 0.30, r.bottom() - 2);
  sheen.lineTo(r.left() + 2, r.bottom() - 2);
  sheen.closeSubpath();
  p.drawPath(sheen);
  p.restore();
}

void PushCap(QPainter& p, const QRectF& r, double radius, bool pressed) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The cap's well, a shade under it.
  skin::art::Recess(p, r, radius, 2);
  // The pressed body starts 1 px lower (top inset 1.5 against 0.5), so it sits deeper in its well.
  // Its gradient runs dark to light, where the raised cap runs light to dark.
  const QRectF body = pressed ? r.adjusted(0.5, 1.5, -0.5, -0.5) : r.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient face(body.topLeft(), body.bottomLeft());
  if (pressed) {
    face.setColorAt(0.0, Grey(52));
    face.setColorAt(0.5, Grey(66));
    face.setColorAt(1.0, Grey(74));
  } else {
    face.setColorAt(0.0, Grey(112));
    face.setColorAt(0.45, Grey(88));
    face.setColorAt(1.0, Grey(58));
  }
  p.setPen(QPen(Grey(10), 1.0));
  p.setBrush(face);
  p.drawRoundedRect(body, radius, radius);
  p.setBrush(Qt::NoBrush);
  // Pressed shows a dark line under the top edge; raised shows a light top, a faint left and a
  // dark bottom.
  if (pressed) {
    p.setPen(QPen(Grey(0, 120), 1.0));
    p.drawLine(QPointF(body.left() + radius, body.top() + 1.0), QPointF(body.right() - radius, body.top() + 1.0));
  } else {
    p.setPen(QPen(Grey(215, 150), 1.0));
    p.drawLine(QPointF(body.left() + radius, body.top() + 1.0), QPointF(body.right() - radius, body.top() + 1.0));
    p.setPen(QPen(Grey(255, 40), 1.0));
    p.drawLine(QPointF(body.left() + 1.0, body.top() + radius), QPointF(body.left() + 1.0, body.bottom() - radius));
    p.setPen(QPen(Grey(0, 100), 1.0));
    p.drawLine(QPointF(body.left() + radius, body.bottom() - 1.0), QPointF(body.right() - radius, body.bottom() - 1.0));
  }
  p.restore();
}

void RoundCap(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = r.center();
  // Worked: a 16×14 rectangle gives radius 7. The shadow ring is drawn at radius 7, 0.6 px lower,
  // then the face at 6.5, lit from a point up and to the left.
  const double rad = std::min(r.width(), r.height()) / 2.0;
  p.setPen(QPen(Grey(0, 120), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c + QPointF(0, 0.6), rad, rad);
  QRadialGradient face(c - QPointF(rad * 0.3, rad * 0.4), rad * 1.5);
  face.setColorAt(0.0, Grey(150));
  face.setColorAt(0.6, Grey(90));
  face.setColorAt(1.0, Grey(50));
  p.setPen(QPen(Grey(12), 1.0));
  p.setBrush(face);
  p.drawEllipse(c, rad - 0.5, rad - 0.5);
  p.restore();
}

// A disc of radius r with banded radial shading, a dark hub of 0.24r, and two 60° highlight arcs
// at 0.7r facing each other (30–90° and 210–270°).
void Emblem(QPainter& p, QPointF c, double r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient disc(c, r);
  disc.setColorAt(0.0, Grey(60));
  disc.setColorAt(0.25, Grey(170));
  disc.setColorAt(0.6, Grey(120));
  disc.setColorAt(1.0, Grey(205));
  p.setPen(QPen(Grey(18), 1.0));
  p.setBrush(disc);
  p.drawEllipse(c, r - 0.5, r - 0.5);
  p.setBrush(Grey(40));
  p.drawEllipse(c, r * 0.24, r * 0.24);
  p.setPen(QPen(Grey(235, 100), 1.0));
  p.setBrush(Qt::NoBrush);
  const double a = r * 0.7;
  p.drawArc(QRectF(c.x() - a, c.y() - a, 2 * a, 2 * a), 30 * 16, 60 * 16);
  p.drawArc(QRectF(c.x() - a, c.y() - a, 2 * a, 2 * a), 210 * 16, 60 * 16);
  p.restore();
}

namespace {

// For rad = 20: shadow 20, bezel 18, dome 15.2. The dome's gradient is centred up and to the left
// with 1.6 times the dome's radius, so `light` fades into `dark` across it.
void Badge(QPainter& p, const QRectF& r, const QColor& light, const QColor& dark) {
  const QPointF c = r.center();
  const double rad = std::min(r.width(), r.height()) / 2.0;
  // A soft shadow, a metal bezel, then the coloured glass dome.
  QRadialGradient shadow(c + QPointF(0, rad * 0.08), rad);
  shadow.setColorAt(0.85, Grey(0, 90));
  shadow.setColorAt(1.0, Grey(0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shadow);
  p.drawEllipse(c + QPointF(0, rad * 0.06), rad, rad);
  QLinearGradient bezel(r.topLeft(), r.bottomLeft());
  bezel.setColorAt(0.0, Grey(236));
  bezel.setColorAt(0.5, Grey(150));
  bezel.setColorAt(1.0, Grey(90));
  p.setPen(QPen(Grey(40), 1.0));
  p.setBrush(bezel);
  const double outer = rad * 0.9;
  p.drawEllipse(c, outer, outer);
  const double inner = rad * 0.76;
  QRadialGradient dome(c - QPointF(inner * 0.3, inner * 0.45), inner * 1.6);
  dome.setColorAt(0.0, light);
  dome.setColorAt(1.0, dark);
  p.setPen(QPen(dark.darker(170), 1.0));
  p.setBrush(dome);
  p.drawEllipse(c, inner, inner);
  // The highlight on the dome.
  QLinearGradient hi(c - QPointF(0, inner), c);
  hi.setColorAt(0.0, QColor(255, 255, 255, 150));
  hi.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(hi);
  // The highlight ellipse is 1.44·inner wide and 0.95·inner tall, starting 0.92·inner above the
  // centre, so it covers the dome's upper part.
  p.drawEllipse(QRectF(c.x() - inner * 0.72, c.y() - inner * 0.92, inner * 1.44, inner * 0.95));
}

}  // namespace

void SuccessBadge(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  Badge(p, r, QColor(120, 230, 120), QColor(20, 120, 40));
  const QPointF c = r.center();
  // s is 36% of the shorter side and sets both the tick's size and its pen width (0.26s).
  const double s = std::min(r.width(), r.height()) * 0.36;
  QPainterPath tick;
  tick.moveTo(c.x() - s * 0.62, c.y() + s * 0.02);
  tick.lineTo(c.x() - s * 0.16, c.y() + s * 0.48);
  tick.lineTo(c.x() + s * 0.66, c.y() - s * 0.46);
  // The first pass draws a translucent dark tick 0.07s lower, and the second a white tick over it,
  // giving a drop shadow.
  for (int pass = 0; pass < 2; ++pass) {
    p.setPen(QPen(pass == 0 ? QColor(0, 60, 10, 150) : QColor(255, 255, 255), s * 0.26, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pass == 0 ? tick.translated(0, s * 0.07) : tick);
  }
  p.restore();
}

void FailureBadge(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  Badge(p, r, QColor(255, 130, 110), QColor(160, 20, 16));
  const QPointF c = r.center();
  // The cross arms reach ±s, with s at 17% of the shorter side; the shadow pass sits 0.15s lower.
  const double s = std::min(r.width(), r.height()) * 0.17;
  for (int pass = 0; pass < 2; ++pass) {
    p.setPen(QPen(pass == 0 ? QColor(70, 0, 0, 150) : QColor(255, 255, 255), s * 0.55, Qt::SolidLine, Qt::RoundCap));
    const QPointF d = pass == 0 ? QPointF(0, s * 0.15) : QPointF();
    p.drawLine(c + d + QPointF(-s, -s), c + d + QPointF(s, s));
    p.drawLine(c + d + QPointF(s, -s), c + d + QPointF(-s, s));
  }
  p.restore();
}

void ProgressLight(QPainter& p, const QRectF& r, bool lit, bool roundLeft, bool roundRight) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A radius of half the height rounds an end into a pill; 1.5 px leaves a nearly square corner.
  // Each side is chosen separately, so only the first and last lights close off the row.
  const double big = r.height() / 2.0, small = 1.5;
  QPainterPath shape;
  const double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
  const double rl = roundLeft ? big : small, rrr = roundRight ? big : small;
  shape.moveTo(l + rl, t);
  shape.lineTo(rr - rrr, t);
  // Traced clockwise from the top-left: top edge, top-right arc (90° back to 0°), right edge,
  // bottom-right arc, bottom edge, bottom-left arc, left edge, top-left arc. A negative sweep
  // turns clockwise.
  shape.arcTo(QRectF(rr - 2 * rrr, t, 2 * rrr, 2 * rrr), 90, -90);
  shape.lineTo(rr, b - rrr);
  shape.arcTo(QRectF(rr - 2 * rrr, b - 2 * rrr, 2 * rrr, 2 * rrr), 0, -90);
  shape.lineTo(l + rl, b);
  shape.arcTo(QRectF(l, b - 2 * rl, 2 * rl, 2 * rl), 270, -90);
  shape.lineTo(l, t + rl);
  shape.arcTo(QRectF(l, t, 2 * rl, 2 * rl), 180, -90);
  shape.closeSubpath();
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  // Lit lights are bright red with a pale top and a soft red rim; unlit ones are dark maroon with
  // a black rim.
  if (lit) {
    g.setColorAt(0.0, QColor(255, 170, 150));
    g.setColorAt(0.35, QColor(255, 58, 40));
    g.setColorAt(1.0, QColor(170, 18, 10));
    p.setPen(QPen(QColor(255, 90, 60, 110), 1.0));
  } else {
    g.setColorAt(0.0, QColor(62, 20, 18));
    g.setColorAt(1.0, QColor(34, 9, 8));
    p.setPen(QPen(QColor(0, 0, 0, 160), 1.0));
  }
  p.setBrush(g);
  p.drawPath(shape);
  p.restore();
}

}  // namespace kv::install::art
