/*
 * Builds the preview pictures by copying a panel rectangle out of the prepared sheet and stamping
 * display sprites from that same sheet onto the copy. Put copies one sprite rectangle to a point
 * in panel coordinates, so every position here is relative to the panel and not to the sheet.
 * SampleCompact shows only the time and track number.
 */
#include "tools/skin/preview.h"

#include <QPainter>
#include <string_view>

#include "player/skin/glyph_table.h"
#include "player/skin/skin_layout.h"
#include "tools/skin/art_kit.h"

namespace kv::skin::art {
namespace {

void Put(QPainter& p, const QImage& sheet, const Rect& sprite, Point at) {
  p.drawImage(QPoint(at.x, at.y), sheet, ToQRect(sprite));
}

// Draws exactly `cells` glyphs one cell width apart. Characters beyond `cells` are dropped, and
// cells beyond the text draw glyph 0. For example, the 15-character first title fills cells 0 to
// 14, and every later cell of that line draws glyph 0.
void Text(QPainter& p, const QImage& sheet, std::string_view text, Point origin, int cells, bool line1) {
  const Size cell = line1 ? kLine1GlyphSize : kLine2GlyphSize;
  for (int i = 0; i < cells; ++i) {
    const int g = i < static_cast<int>(text.size()) ? GlyphOf(text[i]) : 0;
    Put(p, sheet, line1 ? Line1GlyphSprite(g) : Line2GlyphSprite(g), {origin.x + i * cell.w, origin.y});
  }
}

}  // namespace

QImage SamplePanel(const QImage& sheet) {
  QImage panel = sheet.copy(ToQRect(kPanel));
  QPainter p(&panel);
  Text(p, sheet, "Corvane Quartet", kLine1Origin, kLine1Cells, true);
  Text(p, sheet, "3. Caf\xE9 au lait (4:07)", kLine2Origin, kLine2Cells, false);
  // 1:23 without hours: the group sits 8 pixels left of its place with hours.
  const int x = kTimeUnits.x - kTimeShiftWithoutHours, y = kTimeUnits.y;
  // The units digit sits at x, and each other part is placed by subtracting its offset from x. The
  // minute tens cell takes the blank digit, which gives 1:23.
  Put(p, sheet, kBlankDigitSprite, {x - kTimeMinuteTensOffset, y});
  Put(p, sheet, TimeDigitSprite(1), {x - kTimeMinuteUnitsOffset, y});
  Put(p, sheet, kColonSprite, {x - kTimeColonOffset, y});
  Put(p, sheet, TimeDigitSprite(2), {x - kTimeTensOffset, y});
  Put(p, sheet, TimeDigitSprite(3), {x, y});
  Put(p, sheet, TimeSubjectSprite(TimeSubject::Track), kTimeSubjectPos);
  Put(p, sheet, TimeKindSprite(TimeKind::Elapsed), kTimeKindPos);
  Put(p, sheet, kTrackLabelSprite, kTrackLabelPos);
  // The track counter uses time digits to show 03, and the entry count uses compact digits to show
  // 12.
  Put(p, sheet, TimeDigitSprite(0), kTrackTensPos);
  Put(p, sheet, TimeDigitSprite(3), kTrackUnitsPos);
  Put(p, sheet, kEntryLabelSprite, kEntryLabelPos);
  Put(p, sheet, CompactDigitSprite(1), kEntryTensPos);
  Put(p, sheet, CompactDigitSprite(2), kEntryUnitsPos);
  Put(p, sheet, kPlayingSprite, kPlayStatePos);
  // Mode 1 is the sprite that Indicators labels REPEAT ALL.
  Put(p, sheet, PlayModeSprite(1), kPlayModePos);
  Put(p, sheet, kCustomListSprite, kCustomListPos);
  return panel;
}

QImage SampleCompact(const QImage& sheet) {
  QImage panel = sheet.copy(ToQRect(kCompactPanel));
  QPainter p(&panel);
  const Point u = kCompactTimeUnits;
  // Uses the same right-anchored time layout as SamplePanel, with compact sprites and offsets and
  // no hours shift.
  Put(p, sheet, kBlankCompactDigitSprite, {u.x - kCompactMinuteTensOffset, u.y});
  Put(p, sheet, CompactDigitSprite(1), {u.x - kCompactMinuteUnitsOffset, u.y});
  Put(p, sheet, kCompactColonSprite, {u.x - kCompactColonOffset, u.y});
  Put(p, sheet, CompactDigitSprite(2), {u.x - kCompactTensOffset, u.y});
  Put(p, sheet, CompactDigitSprite(3), u);
  Put(p, sheet, SmallDigitSprite(0), kCompactTrackTensPos);
  Put(p, sheet, SmallDigitSprite(3), kCompactTrackUnitsPos);
  return panel;
}

}  // namespace kv::skin::art
