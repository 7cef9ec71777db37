/*
 * Builds the GADGETS sprite sheet from a finished background. Cut copies the background, draws one
 * gadget on the copy in window coordinates, and moves that gadget's window rectangle into the
 * sheet at the sprite's place. Each sprite therefore carries the real background around its edges.
 * DrawGadgets cuts the header, the text box frame, both result badges, the progress back, six
 * progress lights, and a normal and a pressed cap for each button. The lights are cut from a copy
 * that already has the trough on it. The sheet starts mid-grey, which shows wherever no sprite
 * lands.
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

// Draws `draw` on a copy of `base` (window coordinates) and puts the window rectangle `from` into
// the sheet at `to`: a sprite that matches what lies around it.
void Cut(QImage& sheet, const QImage& base, const QRect& from, QPoint to, const std::function<void(QPainter&)>& draw) {
  // Every call starts from an untouched copy, so one gadget never shows up in another's sprite.
  QImage canvas = base.copy();
  {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
  }
  QPainter s(&sheet);
  // Copies only the `from` rectangle of the canvas, with its top-left landing at `to`.
  s.drawImage(to, canvas, from);
}

// Outlines a circle of radius 6.5, then fills a dot 3.2 above the centre and a bar from 1 above to
// 4.2 below it.
void InfoSymbol(QPainter& p, QPointF c, const QColor& ink) {
  p.save();
  p.setPen(QPen(ink, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 6.5, 6.5);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawEllipse(c + QPointF(0, -3.2), 1.2, 1.2);
  p.drawRoundedRect(QRectF(c.x() - 1.1, c.y() - 1.0, 2.2, 5.2), 0.8, 0.8);
  p.restore();
}

void PowerSymbol(QPainter& p, QPointF c, const QColor& ink) {
  p.save();
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt angles are sixteenths of a degree. The arc starts at 120° and sweeps 300°, leaving a 60°
  // gap centred on 90° (the top), where the vertical stroke stands.
  p.drawArc(QRectF(c.x() - 6, c.y() - 5.5, 12, 12), 120 * 16, 300 * 16);
  p.drawLine(c + QPointF(0, -7), c + QPointF(0, -0.5));
  p.restore();
}

// An open arrowhead pointing right, 5 px wide and 10 px tall, with its tip at the centre's height.
void Chevron(QPainter& p, QPointF c, const QColor& ink) {
  p.save();
  p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(c + QPointF(-2.5, -5));
  path.lineTo(c + QPointF(2.5, 0));
  path.lineTo(c + QPointF(-2.5, 5));
  p.drawPath(path);
  p.restore();
}

// The key that does what the button does, printed under the cap.
void KeyHint(QPainter& p, const QRectF& r, const char* key) {
  QFont f = skin::art::SansBold(8);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  f.setKerning(false);
  skin::art::PrintedText(p, r, QString::fromLatin1(key), f, 150);
}

// The glyph DrawCap puts on a cap; None draws the cap alone.
enum class Symbol { None, Info, Power, Chevron };

// One button's cap design. The cap and symbol position are relative to the button, and DrawCap
// adds the button's position to both.
struct CapDesign {
  const layout::DrawnButton* button;
  QRectF cap;         // in the button
  double radius;
  Symbol symbol;
  QPointF symbolAt;   // in the button
  const char* key;    // printed under the cap, or nullptr
};

void DrawCap(QPainter& p, const CapDesign& d, bool pressed) {
  const QPointF origin(d.button->position);
  PushCap(p, d.cap.translated(origin), d.radius, pressed);
  // The symbols glow like the labels the window draws: pale blue, moved with a pressed cap.
  const QPointF at = origin + d.symbolAt + (pressed ? QPointF(1, 1) : QPointF());
  const QColor glow(70, 110, 255, 150), ink(226, 232, 255);
  // The first pass draws the translucent blue offset by (1,1), the second the pale ink at the spot
  // itself, so the glow lies down and to the right.
  for (int pass = 0; pass < 2; ++pass) {
    const QPointF where = pass == 0 ? at + QPointF(1, 1) : at;
    const QColor& c = pass == 0 ? glow : ink;
    switch (d.symbol) {
      case Symbol::Info: InfoSymbol(p, where, c); break;
      case Symbol::Power: PowerSymbol(p, where, c); break;
      case Symbol::Chevron: Chevron(p, where, c); break;
      case Symbol::None: break;
    }
  }
  // The hint box is the cap's width, 11 px tall and 2 px below the cap. It is placed from the
  // unpressed cap, so it stays put when the cap is pressed.
  if (d.key) KeyHint(p, QRectF(d.cap.left(), d.cap.bottom() + 2, d.cap.width(), 11).translated(origin), d.key);
}

void ProgressTrough(QPainter& p) {
  const QRectF back(QRectF(layout::kProgressBackAt, QSizeF(layout::kProgressBackSprite.size())));
  // The trough is inset 5 px on each side and 3 px from the top, and is 23 px tall.
  const QRectF trough(back.left() + 5, back.top() + 3, back.width() - 10, 23);
  skin::art::Recess(p, trough, 3, 2);
  // Plain vertical shading, the same in every column: one sprite serves every middle segment.
  QLinearGradient g(trough.topLeft(), trough.bottomLeft());
  g.setColorAt(0.0, Grey(30));
  g.setColorAt(1.0, Grey(14));
  p.setPen(QPen(Grey(4), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(trough.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  // A scale under it: a tick at every fifth light and at the end.
  p.setPen(QPen(Grey(70), 1.0));
  // Lights are 14 px apart. For i = 0, 5, 10, … up to kSkinnedSegments, x = first light's left +
  // 14·i − 1. Ticks at multiples of 25 are 5 px long and the rest 3 px.
  for (int i = 0; i <= layout::kSkinnedSegments; i += 5) {
    const double x = layout::SkinnedSegmentRect(0).left() + 14.0 * i - 1.0;
    p.drawLine(QPointF(x, trough.bottom() + 3), QPointF(x, trough.bottom() + (i % 25 == 0 ? 8 : 6)));
  }
  QFont f = skin::art::Sans(8);
  p.setFont(f);
  p.setPen(Grey(60));
  const double first = layout::SkinnedSegmentRect(0).left() - 1.0;
  // The x the loop would give for i = kSkinnedSegments, so the two labels sit at the scale's ends.
  const double last = first + 14.0 * layout::kSkinnedSegments;
  p.drawText(QRectF(first + 5, trough.bottom() + 1, 60, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0 %"));
  p.drawText(QRectF(last - 65, trough.bottom() + 1, 60, 11), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("100 %"));
}

void BoxFrame(QPainter& p) {
  const QRectF frame(QRectF(layout::kBoxFrameAt, QSizeF(layout::kBoxFrameSprite.size())));
  // A 282×24 field, 10 px in from the frame's left and 4 px down, white with a light grey band
  // fading over its top quarter.
  const QRectF field(frame.left() + 10, frame.top() + 4, 282, 24);
  skin::art::Recess(p, field, 3, 2);
  QLinearGradient g(field.topLeft(), field.bottomLeft());
  g.setColorAt(0.0, Grey(236));
  g.setColorAt(0.25, Grey(255));
  g.setColorAt(1.0, Grey(255));
  p.setPen(QPen(Grey(70), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

}  // namespace

QImage DrawGadgets(const QImage& back) {
  QImage sheet(layout::kGadgetsSize, QImage::Format_RGB32);
  sheet.fill(Grey(128));
  // A rectangle of the sprite's size at a window position: the window area that sprite covers.
  auto place = [](QPoint at, const QRect& sprite) { return QRect(at, sprite.size()); };
  // The header has nothing drawn on it; its sprite is the background's header strip as is.
  Cut(sheet, back, place(layout::kHeaderAt, layout::kHeaderSprite), layout::kHeaderSprite.topLeft(), [](QPainter&) {});
  Cut(sheet, back, place(layout::kBoxFrameAt, layout::kBoxFrameSprite), layout::kBoxFrameSprite.topLeft(), BoxFrame);
  // Both badges are cut from the same window rectangle, inset 2 px, each into its own sprite.
  const QRect icon = place(layout::kResultIconAt, layout::kSuccessIconSprite);
  Cut(sheet, back, icon, layout::kSuccessIconSprite.topLeft(),
      [&](QPainter& p) { SuccessBadge(p, QRectF(icon).adjusted(2, 2, -2, -2)); });
  Cut(sheet, back, icon, layout::kFailureIconSprite.topLeft(),
      [&](QPainter& p) { FailureBadge(p, QRectF(icon).adjusted(2, 2, -2, -2)); });
  Cut(sheet, back, place(layout::kProgressBackAt, layout::kProgressBackSprite), layout::kProgressBackSprite.topLeft(),
      ProgressTrough);

  // The lights, each drawn over the trough at a segment of its kind.
  QImage withTrough = back.copy();
  {
    QPainter p(&withTrough);
    p.setRenderHint(QPainter::Antialiasing);
    ProgressTrough(p);
  }
  const int n = layout::kSkinnedSegments;
  // k 0–1 use the first segment, k 2–3 the second and k 4–5 the last; even k is lit. So the
  // rounded-left, middle and rounded-right shapes each get a lit and an unlit sprite, and k = 3
  // gives an unlit middle light.
  for (int k = 0; k < 6; ++k) {
    const int segment = k < 2 ? 0 : (k < 4 ? 1 : n - 1);
    const bool lit = k % 2 == 0;
    const QRect r = layout::SkinnedSegmentRect(segment);
    Cut(sheet, withTrough, r, layout::SkinnedSegmentSprite(k).topLeft(), [&](QPainter& p) {
      // Each light is inset 1 px at the sides and 1.5 px at the top and bottom of its segment.
      ProgressLight(p, QRectF(r).adjusted(1, 1.5, -1, -1.5), lit, segment == 0, segment == n - 1);
    });
  }

  // Each row gives the cap rectangle and symbol point in button coordinates, the corner radius,
  // the glyph and the key hint. Browse alone has neither a symbol nor a key.
  const CapDesign caps[] = {
      {&layout::kBrowseButton, QRectF(3, 2, 90, 23), 4, Symbol::None, {}, nullptr},
      {&layout::kInfoButton, QRectF(3, 3, 96, 28), 5, Symbol::Info, {24, 17}, "F1"},
      {&layout::kInstallButton, QRectF(8, 3, 101, 28), 5, Symbol::None, {}, "ENTER"},
      {&layout::kQuitButton, QRectF(8, 3, 96, 28), 5, Symbol::Power, {86, 17.5}, "ESC"},
      {&layout::kAbortButton, QRectF(4, 5, 133, 32), 6, Symbol::Chevron, {127, 20.5}, nullptr},
  };
  for (const CapDesign& d : caps) {
    const QRect where = d.button->rect();
    // Each button gets two sprites from the same window rectangle, one unpressed and one pressed.
    Cut(sheet, back, where, d.button->normalSprite, [&](QPainter& p) { DrawCap(p, d, false); });
    Cut(sheet, back, where, d.button->pressedSprite, [&](QPainter& p) { DrawCap(p, d, true); });
  }
  return sheet;
}

}  // namespace kv::install::art
