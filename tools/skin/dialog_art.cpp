/*
 * Paints a sheet of dialog controls into one image, each control in both of its states at its
 * layout rectangle. Shaded bodies are grey; lit parts are pure red so the display tint recolours
 * them. Small helpers each draw one control, and several share Frame for a gradient body with an
 * outline. DrawDialogControls fills the sheet with black and adds the metal header plate and two
 * display cells, which write to the image directly. It then opens one painter for all the
 * remaining controls.
 */
#include "tools/skin/other_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/skin/art_kit.h"
#include "tools/skin/lcd_art.h"

namespace kv::skin::art {
namespace {

using Ink = QColor;

// Draws a vertical gradient from the top grey to the bottom grey under a 1 px outline. The
// half-pixel inset keeps the pen on pixel centres and inside r.
void Frame(QPainter& p, const QRectF& r, double radius, int top, int bottom, int outline) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, Grey(top));
  g.setColorAt(1.0, Grey(bottom));
  p.setPen(QPen(Grey(outline), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Lit parts are drawn in the display's red family so the tint gives them the user's hue.
QColor Lit(int alpha = 255) { return QColor(255, 0, 0, alpha); }
// The dark red rim and centre of the lit busy indicator.
QColor LitDark() { return QColor(90, 12, 12); }

void Toggle(QPainter& p, const Rect& r, bool on) {
  const QRectF q = ToQRect(r);
  // The track is inset 3 px vertically but the knob is only 2 px shorter than q, so the knob
  // overhangs the track above and below.
  const QRectF track = q.adjusted(2, 3, -2, -3);
  if (on) {
    QLinearGradient g(track.topLeft(), track.bottomLeft());
    g.setColorAt(0.0, QColor(120, 10, 10));
    g.setColorAt(1.0, QColor(230, 0, 0));
    p.setPen(QPen(QColor(40, 4, 4), 1.0));
    p.setBrush(g);
  } else {
    p.setPen(QPen(Grey(10), 1.0));
    p.setBrush(Grey(40));
  }
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  // With a 1 px margin the knob is square, so a 20 px high rect gives d = 18. The knob's left edge
  // is then x + 1 when off and x + w - 19 when on.
  const double d = q.height() - 2;
  const QRectF knob(on ? q.right() - d - 1 : q.left() + 1, q.top() + 1, d, d);
  QLinearGradient k(knob.topLeft(), knob.bottomLeft());
  k.setColorAt(0.0, Grey(on ? 232 : 200));
  k.setColorAt(1.0, Grey(on ? 140 : 110));
  p.setPen(QPen(Grey(20), 1.0));
  p.setBrush(k);
  p.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
}

void CheckBox(QPainter& p, const Rect& r, bool on, bool radio) {
  const QRectF q = ToQRect(r);
  QLinearGradient g(q.topLeft(), q.bottomLeft());
  g.setColorAt(0.0, Grey(22));
  g.setColorAt(1.0, Grey(52));
  // Only the rim changes colour with the state; the sunken interior gradient is the same for both.
  p.setPen(QPen(on ? QColor(150, 20, 20) : Grey(120), 1.0));
  p.setBrush(g);
  if (radio) {
    p.drawEllipse(q.adjusted(0.5, 0.5, -0.5, -0.5));
  } else {
    p.drawRoundedRect(q.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
  }
  // The off state is just the empty box or ring.
  if (!on) return;
  if (radio) {
    p.setPen(Qt::NoPen);
    // A faint red disc of radius 5.5 under a solid dot of radius 3.5 makes the dot glow.
    p.setBrush(Lit(60));
    p.drawEllipse(q.center(), 5.5, 5.5);
    p.setBrush(Lit());
    p.drawEllipse(q.center(), 3.5, 3.5);
  } else {
    // The tick sits at fixed offsets from the box's corner and does not scale with r. It spans x +
    // 3.5 to x + 12.5 across and y + 4.5 to y + 11.5 down.
    QPainterPath tick;
    tick.moveTo(q.left() + 3.5, q.top() + 8.5);
    tick.lineTo(q.left() + 6.5, q.top() + 11.5);
    tick.lineTo(q.left() + 12.5, q.top() + 4.5);
    p.setBrush(Qt::NoBrush);
    // A wide translucent stroke goes first and a 2 px solid stroke over it, which gives the tick a
    // glow.
    p.setPen(QPen(Lit(70), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.setPen(QPen(Lit(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
  }
}

void Bar(QPainter& p, const Rect& r, bool lit) {
  const QRectF q = ToQRect(r);
  p.setPen(QPen(Grey(10), 1.0));
  p.setBrush(Grey(28));
  p.drawRoundedRect(q.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  // The unlit trough is an empty dark bar with a faint light lip near its bottom edge.
  if (!lit) {
    p.setPen(QPen(Grey(70, 120), 1.0));
    p.drawLine(QPointF(q.left() + 3, q.bottom() - 1.5), QPointF(q.right() - 3, q.bottom() - 1.5));
    return;
  }
  const QRectF fill = q.adjusted(2, 2, -2, -2);
  QLinearGradient g(fill.topLeft(), fill.bottomLeft());
  g.setColorAt(0.0, QColor(255, 90, 90));
  g.setColorAt(0.5, QColor(230, 0, 0));
  g.setColorAt(1.0, QColor(120, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(fill, 2, 2);
  // Segment marks, as on a level meter.
  p.setPen(QPen(QColor(60, 0, 0, 160), 1.0));
  // Marks start 8 px in and stop 2 px before the right end. For a fill 100 wide starting at x = 2,
  // they fall at 10, 18 … 98.
  for (double x = fill.left() + 8; x < fill.right() - 2; x += 8) p.drawLine(QPointF(x, fill.top()), QPointF(x, fill.bottom()));
}

void Knob(QPainter& p, const Rect& r, bool lit) {
  const QRectF q = ToQRect(r);
  // The same function draws both sheet pieces: the groove when unlit and the knob when lit.
  if (!lit) {
    // The groove the knob runs in.
    const QRectF groove(q.left() + 2, q.center().y() - 2, q.width() - 4, 4);
    p.setPen(QPen(Grey(8), 1.0));
    p.setBrush(Grey(26));
    p.drawRoundedRect(groove, 2, 2);
    p.setPen(QPen(Grey(120, 100), 1.0));
    p.drawLine(QPointF(groove.left() + 2, groove.bottom() + 1.5), QPointF(groove.right() - 2, groove.bottom() + 1.5));
    return;
  }
  QLinearGradient g(q.topLeft(), q.bottomLeft());
  g.setColorAt(0.0, Grey(210));
  g.setColorAt(1.0, Grey(110));
  p.setPen(QPen(Grey(16), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(q.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  // A 2 px red index line runs down the middle of the knob, with 3 px left clear at the top and
  // bottom.
  p.fillRect(QRectF(q.center().x() - 1, q.top() + 3, 2, q.height() - 6), Lit());
}

void Tab(QPainter& p, const Rect& r, bool active) {
  const QRectF q = ToQRect(r);
  QPainterPath shape;
  // The path is left open, so no bottom edge is stroked and the tab merges with what lies below
  // it. Only the two top corners are rounded, by 4 px.
  shape.moveTo(q.left() + 0.5, q.bottom());
  shape.lineTo(q.left() + 0.5, q.top() + 4);
  shape.quadTo(q.left() + 0.5, q.top() + 0.5, q.left() + 4, q.top() + 0.5);
  shape.lineTo(q.right() - 4, q.top() + 0.5);
  shape.quadTo(q.right() - 0.5, q.top() + 0.5, q.right() - 0.5, q.top() + 4);
  shape.lineTo(q.right() - 0.5, q.bottom());
  QLinearGradient g(q.topLeft(), q.bottomLeft());
  g.setColorAt(0.0, Grey(active ? 100 : 76));
  g.setColorAt(1.0, Grey(active ? 64 : 50));
  p.setPen(QPen(Grey(18), 1.0));
  p.setBrush(g);
  p.drawPath(shape);
  // Only the active tab gets a 2 px red underline, inset 3 px from the sides and the bottom.
  if (active) p.fillRect(QRectF(q.left() + 3, q.bottom() - 3, q.width() - 6, 2), Lit());
}

void Spin(QPainter& p, const Rect& r, bool lit) {
  const QRectF q = ToQRect(r);
  Frame(p, q, 2.5, 100, 58, 14);
  p.setPen(QPen(Grey(20), 1.0));
  // A dark divider splits the up half from the down half.
  p.drawLine(QPointF(q.left() + 2, q.center().y()), QPointF(q.right() - 2, q.center().y()));
  const QColor ink = lit ? Lit() : Grey(220);
  for (int dir = 0; dir < 2; ++dir) {
    QPainterPath a;
    // The arrows sit at 27 % and 73 % of the height. With s = -1 the upper triangle has its base
    // at cy + 1.5 and its apex at cy - 2, so it points up; the lower one mirrors it and points
    // down.
    const double cy = dir == 0 ? q.top() + q.height() * 0.27 : q.top() + q.height() * 0.73;
    const double s = dir == 0 ? -1 : 1;
    a.moveTo(q.center().x() - 4, cy - s * 1.5);
    a.lineTo(q.center().x() + 4, cy - s * 1.5);
    a.lineTo(q.center().x(), cy + s * 2.0);
    a.closeSubpath();
    p.fillPath(a, ink);
  }
}

void Busy(QPainter& p, const Rect& r, bool lit) {
  const QRectF q = ToQRect(r);
  const QPointF c = q.center();
  // Half the shorter side, less 1, so the circle and its outline fit inside r.
  const double rad = std::min(q.width(), q.height()) / 2 - 1;
  p.setPen(QPen(lit ? LitDark() : Grey(30), 1.0));
  p.setBrush(lit ? QColor(40, 6, 6) : Grey(60));
  p.drawEllipse(c, rad, rad);
  if (lit) {
    p.setPen(Qt::NoPen);
    p.setBrush(Lit());
    // Two opposite 60° red sectors, from 60° to 120° and from 240° to 300°. Qt counts these in
    // sixteenths of a degree, anticlockwise from three o'clock.
    p.drawPie(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 60 * 16, 60 * 16);
    p.drawPie(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 240 * 16, 60 * 16);
  }
  p.setPen(QPen(Grey(16), 1.0));
  // The hub is dark on the lit state and light on the idle one.
  p.setBrush(Grey(lit ? 10 : 140));
  p.drawEllipse(c, 2.5, 2.5);
}

void PushButton(QPainter& p, const Rect& r, int style) {
  // 0 normal, 1 default (lit rim), 2 pressed.
  const QRectF q = ToQRect(r);
  // The default button is the normal face with a translucent red halo and a red ring added outside
  // it. Its Frame call matches the normal style's exactly.
  if (style == 1) {
    p.setPen(Qt::NoPen);
    p.setBrush(Lit(70));
    p.drawRoundedRect(q, 6, 6);
    p.setPen(QPen(Lit(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(q.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    Frame(p, q.adjusted(3, 3, -3, -3), 3.5, 116, 62, 14);
    return;
  }
  if (style == 2) {
    // The pressed face reverses the gradient (52 at the top, 84 at the bottom) and darkens the
    // outline. A shadow line along the top replaces the normal highlight.
    Frame(p, q.adjusted(3, 3, -3, -3), 3.5, 52, 84, 8);
    p.setPen(QPen(Grey(0, 120), 1.0));
    p.drawLine(QPointF(q.left() + 5, q.top() + 4.5), QPointF(q.right() - 5, q.top() + 4.5));
    return;
  }
  Frame(p, q.adjusted(3, 3, -3, -3), 3.5, 116, 62, 14);
  // The highlight of the normal face sits just inside its top edge.
  p.setPen(QPen(Grey(200, 130), 1.0));
  p.drawLine(QPointF(q.left() + 7, q.top() + 4.5), QPointF(q.right() - 7, q.top() + 4.5));
}

void Header(QImage& img) {
  QPainterPath plate;
  // BrushedMetal paints straight into img, clipped to the rounded plate. Seed 5 makes every run
  // produce the same grain.
  plate.addRoundedRect(QRectF(ToQRect(kDlgHeaderPlate)), 4, 4);
  BrushedMetal(img, plate, 92, 56, 5);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Grey(14), 1.0));
  p.setBrush(Qt::NoBrush);
  // The outline and the top highlight go over the metal, so they have to come after BrushedMetal.
  p.drawPath(plate);
  p.setPen(QPen(Grey(180, 120), 1.0));
  const QRectF q = ToQRect(kDlgHeaderPlate);
  p.drawLine(QPointF(q.left() + 4, q.top() + 1.5), QPointF(q.right() - 4, q.top() + 1.5));
}

}  // namespace

QImage DrawDialogControls() {
  QImage img(kDialogImageSize.w, kDialogImageSize.h, QImage::Format_RGB32);
  // Black fills every pixel not covered by a control rectangle.
  img.fill(Grey(0));
  Header(img);
  // The small lit display and the glowing disc of the page headers.
  LcdCell(img, kDlgBadge, nullptr, [](QPainter& p, const QColor& ink) {
    p.setFont(MonoBold(13));
    p.setPen(ink);
    p.drawText(QRectF(0, 0, kDlgBadge.w, kDlgBadge.h), Qt::AlignCenter, QStringLiteral("CD"));
  });
  LcdCell(img, kDlgDiscEmblem, nullptr, [](QPainter& p, const QColor& ink) {
    const QPointF c(kDlgDiscEmblem.w / 2.0, kDlgDiscEmblem.h / 2.0);
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 22, 22);
    // The inner grooves reuse only the red channel of the ink, at alpha 130, so they stay within
    // the tinted family but look dimmer.
    p.setPen(QPen(QColor(ink.red(), 0, 0, 130), 1.0));
    for (double r : {17.0, 13.0}) p.drawEllipse(c, r, r);
    p.setPen(QPen(ink, 1.6));
    p.drawEllipse(c, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // A 40° wedge starting at 30° gives the disc a highlight.
    p.drawPie(QRectF(c.x() - 20, c.y() - 20, 40, 40), 30 * 16, 40 * 16);
  });
  // This painter is opened only after Header and the two LcdCell calls, which take the image
  // itself rather than a painter.
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Toggle(p, kDlgToggleOff, false);
  Toggle(p, kDlgToggleOn, true);
  CheckBox(p, kDlgCheckOff, false, false);
  CheckBox(p, kDlgRadioOff, false, true);
  CheckBox(p, kDlgCheckOn, true, false);
  CheckBox(p, kDlgRadioOn, true, true);
  Bar(p, kDlgProgressTrough, false);
  Bar(p, kDlgProgressFill, true);
  Knob(p, kDlgSliderGroove, false);
  Knob(p, kDlgSliderKnob, true);
  Tab(p, kDlgTabIdle, false);
  Tab(p, kDlgTabActive, true);
  Spin(p, kDlgSpinIdle, false);
  Spin(p, kDlgSpinLit, true);
  Busy(p, kDlgBusyIdle, false);
  Busy(p, kDlgBusyLit, true);
  PushButton(p, kDlgButton, 0);
  PushButton(p, kDlgButtonDefault, 1);
  PushButton(p, kDlgButtonPressed, 2);
  return img;
}

}  // namespace kv::skin::art
