/*
 * Paints the whole sprite sheet onto a black RGB32 image of kSheetSize: first both panels, then
 * the digits, glyphs and indicators. Each sprite goes through LcdCell, which gets the sheet, the
 * sprite rectangle and two drawing arguments, either of which may be null. The colon pair shows
 * how they are used: the same dots go in the second argument for kColonOffSprite and in the third
 * for kColonSprite.
 */
#include "tools/skin/sheet_art.h"

#include "player/skin/glyph_table.h"
#include "tools/skin/lcd_art.h"
#include "tools/skin/panel_art.h"

namespace kv::skin::art {
namespace {

void Digits(QImage& sheet) {
  for (int d = 0; d < 10; ++d) {
    // Each digit comes in three styles, with its segment set for false in the second argument and
    // for true in the third.
    LcdCell(sheet, TimeDigitSprite(d), DigitSegments(DigitStyle::Time, d, false), DigitSegments(DigitStyle::Time, d, true));
    LcdCell(sheet, CompactDigitSprite(d), DigitSegments(DigitStyle::Compact, d, false),
            DigitSegments(DigitStyle::Compact, d, true));
    LcdCell(sheet, SmallDigitSprite(d), DigitSegments(DigitStyle::Small, d, false), DigitSegments(DigitStyle::Small, d, true));
  }
  // Digit -1 gives the blank cells. They have no third drawing, and no compact or small colon-off
  // sprite is made.
  LcdCell(sheet, kBlankDigitSprite, DigitSegments(DigitStyle::Time, -1, false), nullptr);
  LcdCell(sheet, kBlankCompactDigitSprite, DigitSegments(DigitStyle::Compact, -1, false), nullptr);
  LcdCell(sheet, kBlankSmallDigitSprite, DigitSegments(DigitStyle::Small, -1, false), nullptr);
  LcdCell(sheet, kColonSprite, nullptr, ColonDots(DigitStyle::Time));
  LcdCell(sheet, kColonOffSprite, ColonDots(DigitStyle::Time), nullptr);
  LcdCell(sheet, kCompactColonSprite, nullptr, ColonDots(DigitStyle::Compact));
}

void Glyphs(QImage& sheet) {
  const std::string_view chars = GlyphCharacters();
  for (int n = 0; n < kGlyphCount; ++n) {
    // The cast keeps characters above 127 from turning negative before Glyph gets them.
    const auto c = static_cast<unsigned char>(chars[n]);
    LcdCell(sheet, Line1GlyphSprite(n), nullptr, Glyph(c, true));
    LcdCell(sheet, Line2GlyphSprite(n), nullptr, Glyph(c, false));
  }
}

// A label centred vertically in its sprite, starting one pixel in.
void Label(QImage& sheet, const Rect& r, const char* text, bool centred = false) {
  // For example, a sprite 60 wide and 11 high with text 40 wide gives x = 10 when centred and y =
  // 3. Odd remainders round down.
  const int x = centred ? (r.w - SmallCapsWidth(text)) / 2 : 1;
  LcdCell(sheet, r, nullptr, SmallCaps(text, x, (r.h - 5) / 2));
}

void Indicators(QImage& sheet) {
  LcdCell(sheet, kTrackLabelSprite, nullptr, SmallCaps("TRK", 1, 1));
  LcdCell(sheet, kEntryLabelSprite, nullptr, SmallCaps("OF", 2, 1));
  LcdCell(sheet, kPlayingSprite, nullptr, PlayIcon());
  LcdCell(sheet, kPausedSprite, nullptr, PauseIcon());
  LcdCell(sheet, kMuteSprite, nullptr, MuteIcon());
  Label(sheet, TimeSubjectSprite(TimeSubject::Track), "TRACK");
  Label(sheet, TimeSubjectSprite(TimeSubject::Disc), "DISC");
  Label(sheet, TimeSubjectSprite(TimeSubject::CustomList), "LIST");
  Label(sheet, TimeKindSprite(TimeKind::Elapsed), "ELAPSED");
  Label(sheet, TimeKindSprite(TimeKind::Remaining), "REMAIN");
  Label(sheet, TimeKindSprite(TimeKind::Total), "TOTAL");
  // Mode 0 gets an empty label, so its sprite carries no text.
  const char* modes[kPlayModeCount] = {"", "REPEAT ALL", "REPEAT 1", "SHUFFLE", "INTRO"};
  for (int m = 0; m < kPlayModeCount; ++m) Label(sheet, PlayModeSprite(m), modes[m], true);
  {
    const Rect r = kCustomListSprite;
    // With the pen at width 1 and antialiasing off, drawRect covers w + 1 by h + 1 pixels. On a 40
    // by 11 sprite the frame spans x 3 to 36 and y 1 to 9, leaving 3 pixels on the left and right
    // and 1 pixel on the top and bottom. save and restore hand SmallCaps the painter state
    // unchanged.
    LcdCell(sheet, r, nullptr, [r](QPainter& p, const QColor& ink) {
      // The word in a lit frame, as program indicators of hardware players are.
      p.save();
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(ink);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(3, 1, r.w - 7, r.h - 3));
      p.restore();
      SmallCaps("CUSTOM", (r.w - SmallCapsWidth("CUSTOM")) / 2, (r.h - 5) / 2)(p, ink);
    });
  }
  for (int f = 0; f < kCddbFrameCount; ++f) LcdCell(sheet, CddbFrameSprite(f), nullptr, CddbFrame(f));
}

}  // namespace

QImage DrawSheet() {
  QImage sheet(kSheetSize.w, kSheetSize.h, QImage::Format_RGB32);
  sheet.fill(QColor(0, 0, 0));
  DrawNormalPanel(sheet);
  DrawCompactPanel(sheet);
  Digits(sheet);
  Glyphs(sheet);
  Indicators(sheet);
  return sheet;
}

}  // namespace kv::skin::art
