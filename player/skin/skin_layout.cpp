/*
 * Lists the named rectangles of the skin's main sheet and of its dialog sheet, and the areas of
 * the sheet around the two display windows. The fixed sprites come first, then numbered series
 * whose names carry the index, from "time digit 0" to "time digit 9" for example. The rectangles
 * themselves come from the layout's constants and sprite functions.
 */
#include "player/skin/skin_layout.h"

#include "player/skin/glyph_table.h"

namespace kv::skin {
namespace {

// Calls sprite for each index from 0 to count - 1 and appends one entry per index, named with the
// index after a space. A count of zero adds nothing. The callers' lambdas capture nothing, so they
// convert to this plain function pointer.
void AddSeries(std::vector<NamedRect>& out, const std::string& name, int count, Rect (*sprite)(int)) {
  for (int i = 0; i < count; ++i) out.push_back({name + " " + std::to_string(i), sprite(i)});
}

}  // namespace

std::vector<NamedRect> SheetSprites() {
  std::vector<NamedRect> out{
      {"panel", kPanel},
      {"compact panel", kCompactPanel},
      {"colon", kColonSprite},
      {"compact colon", kCompactColonSprite},
      {"blank digit", kBlankDigitSprite},
      {"colon off", kColonOffSprite},
      {"track label", kTrackLabelSprite},
      {"entry label", kEntryLabelSprite},
      {"playing", kPlayingSprite},
      {"paused", kPausedSprite},
      {"mute", kMuteSprite},
      {"blank small digit", kBlankSmallDigitSprite},
      {"blank compact digit", kBlankCompactDigitSprite},
      {"custom list", kCustomListSprite},
  };
  AddSeries(out, "time digit", 10, [](int d) { return TimeDigitSprite(d); });
  AddSeries(out, "compact digit", 10, [](int d) { return CompactDigitSprite(d); });
  AddSeries(out, "small digit", 10, [](int d) { return SmallDigitSprite(d); });
  // One sprite per glyph for each of the two display lines, so these series follow kGlyphCount.
  AddSeries(out, "line-1 glyph", kGlyphCount, [](int n) { return Line1GlyphSprite(n); });
  AddSeries(out, "line-2 glyph", kGlyphCount, [](int n) { return Line2GlyphSprite(n); });
  // The casts turn indexes 0, 1 and 2 into TimeSubject and TimeKind values.
  AddSeries(out, "time subject", 3, [](int s) { return TimeSubjectSprite(static_cast<TimeSubject>(s)); });
  AddSeries(out, "time kind", 3, [](int k) { return TimeKindSprite(static_cast<TimeKind>(k)); });
  AddSeries(out, "play mode", kPlayModeCount, [](int m) { return PlayModeSprite(m); });
  AddSeries(out, "cddb frame", kCddbFrameCount, [](int f) { return CddbFrameSprite(f); });
  return out;
}

std::vector<NamedRect> DialogSprites() {
  return {
      {"badge", kDlgBadge},
      {"disc emblem", kDlgDiscEmblem},
      {"header plate", kDlgHeaderPlate},
      {"toggle off", kDlgToggleOff},
      {"toggle on", kDlgToggleOn},
      {"check off", kDlgCheckOff},
      {"radio off", kDlgRadioOff},
      {"check on", kDlgCheckOn},
      {"radio on", kDlgRadioOn},
      {"progress trough", kDlgProgressTrough},
      {"progress fill", kDlgProgressFill},
      {"slider groove", kDlgSliderGroove},
      {"slider knob", kDlgSliderKnob},
      {"tab idle", kDlgTabIdle},
      {"tab active", kDlgTabActive},
      {"spin idle", kDlgSpinIdle},
      {"spin lit", kDlgSpinLit},
      {"busy idle", kDlgBusyIdle},
      {"busy lit", kDlgBusyLit},
      {"button", kDlgButton},
      {"button default", kDlgButtonDefault},
      {"button pressed", kDlgButtonPressed},
  };
}

// Eight rectangles, four for the full panel and then four for the compact one: the strips above
// and below the display window, and the parts to its left and right at the window's height. The
// full panel's strips start at 0, 0. The compact window's offsets are relative to its panel, so c
// moves them into sheet coordinates first.
std::vector<Rect> SheetNeutralAreas() {
  const Rect lcd = kLcdWindow;
  const Rect c{kCompactPanel.x + kCompactLcdWindow.x, kCompactPanel.y + kCompactLcdWindow.y, kCompactLcdWindow.w,
               kCompactLcdWindow.h};
  return {
      {0, 0, kPanel.w, lcd.y},
      {0, lcd.bottom(), kPanel.w, kPanel.h - lcd.bottom()},
      {0, lcd.y, lcd.x, lcd.h},
      {lcd.right(), lcd.y, kPanel.w - lcd.right(), lcd.h},
      {kCompactPanel.x, kCompactPanel.y, kCompactPanel.w, c.y - kCompactPanel.y},
      {kCompactPanel.x, c.bottom(), kCompactPanel.w, kCompactPanel.bottom() - c.bottom()},
      {kCompactPanel.x, c.y, c.x - kCompactPanel.x, c.h},
      {c.right(), c.y, kCompactPanel.right() - c.right(), c.h},
  };
}

}  // namespace kv::skin
