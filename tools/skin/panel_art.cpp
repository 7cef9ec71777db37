/*
 * Paints the full and compact panels onto the sheet image in layers. First come the body outline
 * and brushed metal, then the slot, badge, keypad, transport and right column with one shared
 * painter, then the brand band, the display window and the faint segments. Later layers cover
 * earlier ones, so the call order in DrawNormalPanel and DrawCompactPanel decides what shows.
 * Helpers that open their own QPainter on the sheet run only after the shared painter's scope has
 * closed, since a paint device takes one active painter at a time. Buttons are found by id in
 * kButtons, and the compact panel's rects are shifted by its origin.
 */
#include "tools/skin/panel_art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "tools/skin/art_kit.h"
#include "tools/skin/lcd_art.h"

namespace kv::skin::art {
namespace {

constexpr int kOutline = 1;  // the panel's outer edge: near black, far from any grey JPEG could blur

// An id missing from kButtons falls back to the first button rather than failing.
const ButtonPlace& ButtonById(int id) {
  for (const ButtonPlace& b : kButtons)
    if (b.id == id) return b;
  return kButtons[0];
}

QRectF NormalRect(int id) { return ToQRect(ButtonById(id).normal); }
QRectF CompactRect(int id, Point origin) {
  return QRectF(ToQRect(ButtonById(id).compact)).translated(origin.x, origin.y);
}

// Fills the whole rounded body in the outline grey, then brushes metal into a copy inset by one
// pixel with a radius one smaller, leaving a one-pixel outline all round. Chamfer lines start 8
// pixels in from the ends to clear the rounded corners. Placing them at 1.5 centres a one-pixel
// pen on the second pixel row or column.
void PanelBody(QImage& sheet, const QRectF& r, unsigned seed, int topGrey, int bottomGrey) {
  QPainterPath body;
  body.addRoundedRect(r, kPanelCornerSize / 2.0, kPanelCornerSize / 2.0);
  {
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Grey(kOutline));
    p.drawPath(body);
  }
  QPainterPath inner;
  inner.addRoundedRect(r.adjusted(1, 1, -1, -1), kPanelCornerSize / 2.0 - 1, kPanelCornerSize / 2.0 - 1);
  BrushedMetal(sheet, inner, topGrey, bottomGrey, seed);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  // Chamfer: light along the top edge, shade along the bottom.
  p.setPen(QPen(Grey(190, 150), 1.0));
  p.drawLine(QPointF(r.left() + 8, r.top() + 1.5), QPointF(r.right() - 8, r.top() + 1.5));
  p.setPen(QPen(Grey(150, 60), 1.0));
  p.drawLine(QPointF(r.left() + 1.5, r.top() + 8), QPointF(r.left() + 1.5, r.bottom() - 8));
  p.setPen(QPen(Grey(0, 120), 1.0));
  p.drawLine(QPointF(r.left() + 8, r.bottom() - 1.5), QPointF(r.right() - 8, r.bottom() - 1.5));
  p.drawLine(QPointF(r.right() - 1.5, r.top() + 8), QPointF(r.right() - 1.5, r.bottom() - 8));
}

// The display window: a rim two pixels wide, then the glass. The rim is the darkest red rather than
// black: it belongs to the display and turns with it, so it may share JPEG blocks with the glass.
void LcdWindow(QImage& sheet, const Rect& w) {
  {
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    Recess(p, QRectF(w.x, w.y, w.w, w.h), 1.0, 2);
    // The whole window rectangle is filled with the rim red. LcdCell then covers all but a
    // two-pixel border with glass, and that border is the rim.
    p.fillRect(ToQRect(w), QColor(5, 1, 1));
  }
  // With null shapes, only the glass is drawn.
  LcdCell(sheet, {w.x + 2, w.y + 2, w.w - 4, w.h - 4}, nullptr, nullptr);
}

// A sprite's unlit look drawn straight into the panel's glass.
void FaintCell(QImage& sheet, Point at, Size size, const Shapes& unlit) { LcdCell(sheet, At(at, size), unlit, nullptr); }

void FaintDisplay(QImage& sheet) {
  // Time cells are placed leftward from the units position: each cell's x is the units x minus its
  // offset minus the shift. The colon is placed the same way.
  const int shift = kTimeShiftWithoutHours;
  const Point u = kTimeUnits;
  for (int offset : {0, kTimeTensOffset, kTimeMinuteUnitsOffset, kTimeMinuteTensOffset})
    FaintCell(sheet, {u.x - offset - shift, u.y}, kDigitSize, DigitSegments(DigitStyle::Time, -1, false));
  FaintCell(sheet, {u.x - kTimeColonOffset - shift, u.y}, kColonSize, ColonDots(DigitStyle::Time));
  for (Point at : {kTrackTensPos, kTrackUnitsPos})
    FaintCell(sheet, at, kDigitSize, DigitSegments(DigitStyle::Time, -1, false));
  for (Point at : {kEntryTensPos, kEntryUnitsPos})
    FaintCell(sheet, at, kCompactDigitSize, DigitSegments(DigitStyle::Compact, -1, false));
  // The label text sits at (1, 1) and (2, 1) relative to each label cell's corner.
  FaintCell(sheet, kTrackLabelPos, kTrackLabelSize, SmallCaps("TRK", 1, 1));
  FaintCell(sheet, kEntryLabelPos, kEntryLabelSize, SmallCaps("OF", 2, 1));
  FaintCell(sheet, kPlayStatePos, kStateIconSize, PlayIcon());
  FaintCell(sheet, kMutePos, kStateIconSize, MuteIcon());
}

void BrandBand(QImage& sheet) {
  // The band's coordinates are fixed pixels on the sheet. The texts, silver gradient and sheen
  // below are placed to fall inside it.
  const QRectF band(136, 26, 328, 27);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  Recess(p, band, 3.0, 2);
  QLinearGradient glass(band.topLeft(), band.bottomLeft());
  glass.setColorAt(0.0, Grey(34));
  glass.setColorAt(0.5, Grey(20));
  glass.setColorAt(1.0, Grey(13));
  p.setPen(QPen(Grey(4), 1.0));
  p.setBrush(glass);
  p.drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  // The name in brushed silver, the version beside it.
  QLinearGradient silver(0, 31, 0, 47);
  // The silver gradient spans y 31 to 47, about the height of the name whose baseline is at 46, so
  // the letters are light at the top and darker at the foot.
  silver.setColorAt(0.0, Grey(250));
  silver.setColorAt(0.55, Grey(190));
  silver.setColorAt(1.0, Grey(140));
  QFont name = SansBold(17);
  name.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  p.setFont(name);
  p.setPen(QPen(QBrush(silver), 1.0));
  p.drawText(QPointF(150, 46), QStringLiteral("KV-CDPlayer"));
  // The smaller text starts five pixels after the name's measured advance, so it follows the name
  // whatever width the font gives it.
  const double after = 150 + QFontMetricsF(name).horizontalAdvance(QStringLiteral("KV-CDPlayer")) + 5;
  p.setFont(Sans(11));
  p.setPen(Grey(150));
  p.drawText(QPointF(after, 46), QStringLiteral("2.5"));
  QFont small = SansBold(8);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
  p.setFont(small);
  p.setPen(Grey(128));
  // Both lines are right-aligned in a box ending at x 456, inside the band's right end at 464.
  p.drawText(QRectF(300, 31, 156, 10), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("COMPACT DISC"));
  p.drawText(QRectF(300, 41, 156, 10), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("DIGITAL AUDIO"));
  // A soft reflection across the glass.
  QLinearGradient shine(band.topLeft(), QPointF(band.left() + 60, band.bottom()));
  shine.setColorAt(0.0, Grey(255, 26));
  shine.setColorAt(1.0, Grey(255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  QPainterPath sheen;
  // The sheen runs along the top of the glass, then curves back through a quadratic from top + 9
  // on the right to top + 11 on the left. Its gradient fades towards the lower right.
  sheen.moveTo(band.left() + 2, band.top() + 2);
  sheen.lineTo(band.right() - 2, band.top() + 2);
  sheen.lineTo(band.right() - 2, band.top() + 9);
  sheen.quadTo(band.center().x(), band.top() + 13, band.left() + 2, band.top() + 11);
  sheen.closeSubpath();
  p.drawPath(sheen);
}

void Slot(QPainter& p) {
  const QRectF slot(150, 9, 300, 6);
  Recess(p, slot, 3.0, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(Grey(3));
  p.drawRoundedRect(slot, 3, 3);
  // A one-pixel line on the slot's lower lip, on row 14, kept 6 pixels in from each end.
  p.setPen(QPen(Grey(70), 1.0));
  p.drawLine(QPointF(156, 14.5), QPointF(444, 14.5));
}

void MakerBadge(QPainter& p) {
  // A small disc emblem and the maker's name.
  const QPointF c(31, 24);
  QRadialGradient disc(c, 13);
  disc.setColorAt(0.0, Grey(60));
  disc.setColorAt(0.25, Grey(170));
  disc.setColorAt(0.6, Grey(120));
  disc.setColorAt(1.0, Grey(200));
  p.setPen(QPen(Grey(20), 1.0));
  p.setBrush(disc);
  p.drawEllipse(c, 12.5, 12.5);
  p.setBrush(Grey(40));
  p.drawEllipse(c, 3.0, 3.0);
  p.setPen(QPen(Grey(230, 90), 1.0));
  p.setBrush(Qt::NoBrush);
  // A 60-degree arc from 30 to 90 degrees, on the upper right of the disc.
  p.drawArc(QRectF(c.x() - 9, c.y() - 9, 18, 18), 30 * 16, 60 * 16);
  QFont maker = SansBold(11);
  maker.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  PrintedText(p, QRectF(49, 12, 70, 14), QStringLiteral("CORVANE"), maker, 214, Qt::AlignLeft | Qt::AlignVCenter);
  PrintedText(p, QRectF(49, 26, 70, 10), QStringLiteral("audio systems"), Sans(8), 150, Qt::AlignLeft | Qt::AlignVCenter);
}

void Keypad(QPainter& p) {
  const QRectF well(17, 60, 100, 95);
  Recess(p, well, 4.0, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(Grey(30, 150));
  p.drawRoundedRect(well, 4, 4);
  QFont label = SansBold(7);
  label.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  PrintedText(p, QRectF(17, 46, 100, 10), QStringLiteral("TRACK SELECT"), label, 170);
  const QFont digits = SansBold(11);
  // Ids 101 to 110 carry the numbers 1 to 10; 111 is +10 and 129 is the list key.
  for (int id = 101; id <= 110; ++id) {
    const QString text = QString::number(id - 100);
    ButtonCap(p, NormalRect(id), CapStyle::Keypad,
              [&](QPainter& q, const QRectF& f, const QColor& ink) { TextSymbol(q, f, ink, text, digits); });
  }
  ButtonCap(p, NormalRect(111), CapStyle::Keypad,
            [&](QPainter& q, const QRectF& f, const QColor& ink) { TextSymbol(q, f, ink, QStringLiteral("+10"), SansBold(9)); });
  ButtonCap(p, NormalRect(129), CapStyle::Keypad,
            [](QPainter& q, const QRectF& f, const QColor& ink) { ListSymbol(q, f, ink, 9); });
}

void Transport(QPainter& p) {
  const double s = 11;
  ButtonCap(p, NormalRect(112), CapStyle::Large, [&](QPainter& q, const QRectF& f, const QColor& ink) { PlaySymbol(q, f, ink, s); });
  ButtonCap(p, NormalRect(113), CapStyle::Large, [&](QPainter& q, const QRectF& f, const QColor& ink) { PauseSymbol(q, f, ink, s); });
  ButtonCap(p, NormalRect(114), CapStyle::Large, [&](QPainter& q, const QRectF& f, const QColor& ink) { StopSymbol(q, f, ink, s); });
  ButtonCap(p, NormalRect(115), CapStyle::Large,
            [&](QPainter& q, const QRectF& f, const QColor& ink) { SkipSymbol(q, f, ink, 10, false); });
  ButtonCap(p, NormalRect(116), CapStyle::Large,
            [&](QPainter& q, const QRectF& f, const QColor& ink) { SkipSymbol(q, f, ink, 10, true); });
  QFont label = SansBold(7);
  label.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  const struct { int id; const char* text; } labels[] = {
      {112, "PLAY"}, {113, "PAUSE"}, {114, "STOP"}, {115, "PREV"}, {116, "NEXT"}};
  for (const auto& l : labels) {
    const QRectF r = NormalRect(l.id);
    // Each label spans its button's width on one row at y 153, below the buttons.
    PrintedText(p, QRectF(r.left(), 153, r.width(), 9), QString::fromLatin1(l.text), label, 160);
  }
}

void RightColumn(QPainter& p) {
  const QFont word = SansBold(8);
  auto text = [&](int id, const char* t, const QFont& f) {
    const QString s = QString::fromLatin1(t);
    ButtonCap(p, NormalRect(id), CapStyle::Normal,
              [&](QPainter& q, const QRectF& face, const QColor& ink) { TextSymbol(q, face, ink, s, f); });
  };
  ButtonCap(p, NormalRect(117), CapStyle::Normal, [&](QPainter& q, const QRectF& f, const QColor& ink) {
    // The face is narrowed by 12 pixels on the right, so the word centres left of the arrow drawn
    // 12 pixels in from the right edge.
    TextSymbol(q, f.adjusted(0, 0, -12, 0), ink, QStringLiteral("MENU"), SansBold(9));
    QPainterPath arrow;
    const QPointF c(f.right() - 12, f.center().y() + 1);
    arrow.moveTo(c.x() - 4, c.y() - 2);
    arrow.lineTo(c.x() + 4, c.y() - 2);
    arrow.lineTo(c.x(), c.y() + 2.5);
    arrow.closeSubpath();
    q.save();
    q.setRenderHint(QPainter::Antialiasing);
    q.fillPath(arrow, ink);
    q.restore();
  });
  text(118, "DISC", word);
  text(119, "MODE", word);
  text(122, "TIME", word);
  text(120, "DATA", word);
  text(121, "CUSTOM", NarrowBold(9));
  text(123, "MUTE", word);
  ButtonCap(p, NormalRect(124), CapStyle::Normal, [](QPainter& q, const QRectF& f, const QColor& ink) { EjectSymbol(q, f, ink, 9); });
  ButtonCap(p, NormalRect(128), CapStyle::Normal, [](QPainter& q, const QRectF& f, const QColor& ink) { CompactSymbol(q, f, ink, 10); });
  ButtonCap(p, NormalRect(125), CapStyle::Normal, [](QPainter& q, const QRectF& f, const QColor& ink) { CloseSymbol(q, f, ink, 8); });
  // The volume symbols are set 2 pixels off centre, plus shifted down and minus shifted up.
  ButtonCap(p, NormalRect(126), CapStyle::Normal,
            [](QPainter& q, const QRectF& f, const QColor& ink) { PlusMinusSymbol(q, f.adjusted(0, 2, 0, 0), ink, 10, true); });
  ButtonCap(p, NormalRect(127), CapStyle::Normal,
            [](QPainter& q, const QRectF& f, const QColor& ink) { PlusMinusSymbol(q, f.adjusted(0, 0, 0, -2), ink, 10, false); });
  QFont label = SansBold(7);
  label.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  PrintedText(p, QRectF(486, 12, 36, 9), QStringLiteral("EJECT"), label, 160);
  PrintedText(p, QRectF(521, 12, 36, 9), QStringLiteral("MINI"), label, 160);
  PrintedText(p, QRectF(520, 153, 42, 9), QStringLiteral("VOLUME"), label, 160);
}

}  // namespace

void DrawNormalPanel(QImage& sheet) {
  PanelBody(sheet, QRectF(kPanel.x, kPanel.y, kPanel.w, kPanel.h), 24, 84, 50);
  {
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Slot(p);
    MakerBadge(p);
    Keypad(p);
    Transport(p);
    RightColumn(p);
  }
  // The display window and its faint segments go last, so their glass covers whatever panel metal
  // lies beneath it.
  BrandBand(sheet);
  LcdWindow(sheet, kLcdWindow);
  FaintDisplay(sheet);
}

void DrawCompactPanel(QImage& sheet) {
  // Compact button and display positions in the layout are relative to the compact panel, so each
  // is offset by its origin o before drawing.
  const Point o = kCompactPanel.origin();
  PanelBody(sheet, QRectF(o.x, o.y, kCompactPanel.w, kCompactPanel.h), 577, 80, 52);
  {
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = 8;
    ButtonCap(p, CompactRect(112, o), CapStyle::Large, [&](QPainter& q, const QRectF& f, const QColor& ink) { PlaySymbol(q, f, ink, s); });
    ButtonCap(p, CompactRect(113, o), CapStyle::Normal, [&](QPainter& q, const QRectF& f, const QColor& ink) { PauseSymbol(q, f, ink, 7); });
    ButtonCap(p, CompactRect(114, o), CapStyle::Normal, [&](QPainter& q, const QRectF& f, const QColor& ink) { StopSymbol(q, f, ink, 7); });
    ButtonCap(p, CompactRect(115, o), CapStyle::Normal,
              [&](QPainter& q, const QRectF& f, const QColor& ink) { SkipSymbol(q, f, ink, 6, false); });
    ButtonCap(p, CompactRect(116, o), CapStyle::Normal,
              [&](QPainter& q, const QRectF& f, const QColor& ink) { SkipSymbol(q, f, ink, 6, true); });
    ButtonCap(p, CompactRect(124, o), CapStyle::Normal, [](QPainter& q, const QRectF& f, const QColor& ink) { EjectSymbol(q, f, ink, 7); });
    ButtonCap(p, CompactRect(126, o), CapStyle::Normal,
              [](QPainter& q, const QRectF& f, const QColor& ink) { PlusMinusSymbol(q, f, ink, 6, true); });
    ButtonCap(p, CompactRect(127, o), CapStyle::Normal,
              [](QPainter& q, const QRectF& f, const QColor& ink) { PlusMinusSymbol(q, f, ink, 6, false); });
    ButtonCap(p, CompactRect(130, o), CapStyle::Normal, [](QPainter& q, const QRectF& f, const QColor& ink) { RestoreSymbol(q, f, ink, 8); });
    ButtonCap(p, CompactRect(125, o), CapStyle::Normal, [](QPainter& q, const QRectF& f, const QColor& ink) { CloseSymbol(q, f, ink, 6); });
  }
  const Rect lcd{o.x + kCompactLcdWindow.x, o.y + kCompactLcdWindow.y, kCompactLcdWindow.w, kCompactLcdWindow.h};
  LcdWindow(sheet, lcd);
  const Point u{o.x + kCompactTimeUnits.x, o.y + kCompactTimeUnits.y};
  for (int offset : {0, kCompactTensOffset, kCompactMinuteUnitsOffset, kCompactMinuteTensOffset})
    FaintCell(sheet, {u.x - offset, u.y}, kCompactDigitSize, DigitSegments(DigitStyle::Compact, -1, false));
  FaintCell(sheet, {u.x - kCompactColonOffset, u.y}, kCompactColonSize, ColonDots(DigitStyle::Compact));
  // The track digits on the compact panel use the whole-pixel Small style.
  for (Point at : {kCompactTrackTensPos, kCompactTrackUnitsPos})
    FaintCell(sheet, {o.x + at.x, o.y + at.y}, kSmallDigitSize, DigitSegments(DigitStyle::Small, -1, false));
}

}  // namespace kv::skin::art
