/*
 * Checks the skin geometry constants and sprite functions against each other and against the
 * artwork. Sprites must be non-empty, disjoint and inside their picture; fixed sprites must sit at
 * known coordinates; everything the display draws must stay inside its LCD window and clear of the
 * buttons, in both the normal and the compact layout; buttons must lie on their panels; tint
 * rectangles must fit their pictures; and the grey areas together with the two displays must
 * exactly cover both panels. Failure messages name the sprite, button or case involved.
 */
#include "player/skin/skin_layout.h"

#include <gtest/gtest.h>

#include "player/skin/glyph_table.h"

namespace kv::skin {
namespace {

// Formats "name (x,y wxh)" for failure messages.
std::string Describe(const NamedRect& s) {
  return s.name + " (" + std::to_string(s.rect.x) + "," + std::to_string(s.rect.y) + " " +
         std::to_string(s.rect.w) + "x" + std::to_string(s.rect.h) + ")";
}

// Compares every pair once (j starts after i), so n sprites cost n(n-1)/2 overlap checks.
void ExpectDisjointInside(const std::vector<NamedRect>& sprites, Size image) {
  const Rect whole{0, 0, image.w, image.h};
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    // An empty rectangle would pass the containment and overlap checks trivially, so it is
    // reported on its own.
    EXPECT_FALSE(sprites[i].rect.empty()) << Describe(sprites[i]);
    EXPECT_TRUE(whole.Contains(sprites[i].rect)) << Describe(sprites[i]) << " leaves the picture";
    for (std::size_t j = i + 1; j < sprites.size(); ++j)
      EXPECT_FALSE(sprites[i].rect.Intersects(sprites[j].rect))
          << Describe(sprites[i]) << " overlaps " << Describe(sprites[j]);
  }
}

TEST(SkinLayout, SheetSpritesDoNotOverlapAndLieInsideTheSheet) {
  ExpectDisjointInside(SheetSprites(), kSheetSize);
}

TEST(SkinLayout, DialogSpritesDoNotOverlapAndLieInsideTheirPicture) {
  ExpectDisjointInside(DialogSprites(), kDialogImageSize);
}

TEST(SkinLayout, OverlapCheckSeesTouchingAndCrossingRectangles) {
  // The check above must not pass by accident: neighbours that share an edge are apart,
  // one column of overlap is caught.
  EXPECT_FALSE((Rect{0, 0, 12, 20}).Intersects(Rect{12, 0, 12, 20}));
  // Overlap by one column (x 11) and one row (y 19) at the corner is enough to count.
  EXPECT_TRUE((Rect{0, 0, 12, 20}).Intersects(Rect{11, 19, 12, 20}));
  // Sharing a horizontal edge is apart too, as with the vertical one above.
  EXPECT_FALSE((Rect{0, 0, 12, 20}).Intersects(Rect{0, 20, 12, 20}));
  // A zero-width rectangle intersects nothing, even when it lies inside the other.
  EXPECT_FALSE((Rect{5, 5, 0, 3}).Intersects(Rect{0, 0, 12, 20}));
}

TEST(SkinLayout, FixedSpritePositions) {
  struct Case { Rect got; Rect want; const char* what; };
  // The series are evenly spaced: time digits step 12 (592 + 9 x 12 = 700), and line-1 glyphs run
  // 19 to a row of 16-pixel height, so glyph 45 is row 2, column 7: x 580 + 7 x 12 = 664, y 24 + 2
  // x 16 = 56.
  const Case cases[] = {
      {TimeDigitSprite(0), {592, 2, 12, 20}, "time digit 0"},
      {TimeDigitSprite(9), {700, 2, 12, 20}, "time digit 9"},
      {kColonSprite, {712, 2, 5, 20}, "colon"},
      {CompactDigitSprite(0), {587, 122, 8, 14}, "compact digit 0"},
      {CompactDigitSprite(9), {659, 122, 8, 14}, "compact digit 9"},
      {kCompactColonSprite, {667, 123, 4, 14}, "compact colon"},
      {SmallDigitSprite(0), {710, 126, 6, 9}, "small digit 0"},
      {SmallDigitSprite(9), {764, 126, 6, 9}, "small digit 9"},
      {Line1GlyphSprite(0), {580, 24, 12, 16}, "line-1 glyph 0"},
      {Line1GlyphSprite(18), {796, 24, 12, 16}, "line-1 glyph 18"},
      {Line1GlyphSprite(19), {580, 40, 12, 16}, "line-1 glyph 19"},
      {Line1GlyphSprite(45), {664, 56, 12, 16}, "line-1 glyph 45"},
      {Line2GlyphSprite(0), {810, 48, 9, 12}, "line-2 glyph 0"},
      {Line2GlyphSprite(20), {819, 60, 9, 12}, "line-2 glyph 20"},
      {kPanel, {0, 0, 577, 171}, "panel"},
      {kCompactPanel, {577, 137, 310, 34}, "compact panel"},
      {BannerFrame(1), {0, 56, 320, 28}, "banner step 1"},
      {BannerFrame(3), {0, 0, 320, 28}, "banner step 3"},
  };
  // The label identifies which case failed, since the rectangles alone do not.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// What the display draws must stay on the LCD and clear of the buttons.
TEST(SkinLayout, DisplayPlacesLieInsideTheLcdAndApartFromButtons) {
  // The hour digit lies left of the seconds units by kTimeHoursOffset.
  const int hours = kTimeUnits.x - kTimeHoursOffset;
  // Without hours the minute tens move a further kTimeShiftWithoutHours to the left, so that
  // position is checked separately.
  const int minuteTensWithoutHours = kTimeUnits.x - kTimeMinuteTensOffset - kTimeShiftWithoutHours;
  struct Case { Rect r; const char* what; };
  const Case normal[] = {
      {At(kLine1Origin, {kLine1Cells * kLine1GlyphSize.w, kLine1GlyphSize.h}), "line 1"},
      {At(kLine2Origin, {kLine2Cells * kLine2GlyphSize.w, kLine2GlyphSize.h}), "line 2"},
      {At(kTimeUnits, kDigitSize), "seconds units"},
      {At({hours, kTimeUnits.y}, kDigitSize), "hours"},
      {At({minuteTensWithoutHours, kTimeUnits.y}, kDigitSize), "minute tens without hours"},
      {kTimeArea, "time area"},
      {At(kTrackLabelPos, kTrackLabelSize), "track label"},
      {At(kTrackUnitsPos, kDigitSize), "track units"},
      {At(kEntryLabelPos, kEntryLabelSize), "entry label"},
      {At(kEntryUnitsPos, kCompactDigitSize), "entry units"},
      {At(kTimeSubjectPos, kTimeLabelSize), "time subject"},
      {At(kTimeKindPos, kTimeLabelSize), "time kind"},
      {At(kPlayModePos, kPlayModeSize), "play mode"},
      {At(kCustomListPos, kCustomListSize), "custom list"},
      {At(kPlayStatePos, kStateIconSize), "play state"},
      {At(kMutePos, kStateIconSize), "mute"},
      {At(kCddbIndicatorPos, kCddbFrameSize), "cddb"},
  };
  // Each place must lie within the LCD and clear of every button's normal-panel rectangle.
  for (const Case& c : normal) {
    EXPECT_TRUE(kLcdWindow.Contains(c.r)) << c.what;
    for (const ButtonPlace& b : kButtons) EXPECT_FALSE(c.r.Intersects(b.normal)) << c.what << " under " << b.id;
  }
  // The banner's last row is the LCD's top rim, nothing more.
  EXPECT_EQ(kBannerArea.bottom() - kLcdWindow.y, 1);
  // The four remainders are non-negative, so the sum is zero only when every edge of the LCD
  // window falls on a multiple of 8.
  EXPECT_EQ(kLcdWindow.x % 8 + kLcdWindow.y % 8 + kLcdWindow.right() % 8 + kLcdWindow.bottom() % 8, 0);
  // The labels are drawn after the time: they may share only the hour digit's first column, which
  // every digit sprite leaves dark (the picture test checks that).
  const Rect subject = At(kTimeSubjectPos, kTimeLabelSize);
  // The subject label may end at most one column past the hour digit's left edge.
  EXPECT_LE(subject.right() - hours, 1);
  // The kind label must keep clear of the minute tens in the layout without hours.
  EXPECT_FALSE(At(kTimeKindPos, kTimeLabelSize).Intersects(At({minuteTensWithoutHours, kTimeUnits.y}, kDigitSize)));
  // Line 1 cut short for the CDDB indicator leaves it room.
  EXPECT_LE(kLine1Origin.x + kLine1CellsBesideCddb * kLine1GlyphSize.w, kCddbIndicatorPos.x);

  // Compact positions are relative to the compact panel, as kCompactLcdWindow is.
  const Case compact[] = {
      {At(kLine3Origin, {9 * kLine2GlyphSize.w, kLine2GlyphSize.h}), "line 3, first nine cells"},
      {At(kCompactTimeUnits, kCompactDigitSize), "compact seconds units"},
      {At({kCompactTimeUnits.x - kCompactMinuteTensOffset, kCompactTimeUnits.y}, kCompactDigitSize),
       "compact minute tens"},
      {At({kCompactTimeUnits.x - kCompactColonOffset, kCompactTimeUnits.y}, kCompactColonSize), "compact colon"},
      {At(kCompactTrackUnitsPos, kSmallDigitSize), "compact track units"},
  };
  // Adding the compact panel's origin puts its LCD window in sheet coordinates, where the 8-pixel
  // alignment is checked.
  const Rect compactLcdOnSheet = At({kCompactPanel.x + kCompactLcdWindow.x, kCompactPanel.y + kCompactLcdWindow.y},
                                    kCompactLcdWindow.size());
  EXPECT_EQ(compactLcdOnSheet.x % 8 + compactLcdOnSheet.y % 8 + compactLcdOnSheet.right() % 8 +
                compactLcdOnSheet.bottom() % 8,
            0);
  for (const Case& c : compact) {
    // Compact places are tested against the buttons' compact rectangles, not the normal ones.
    EXPECT_TRUE(kCompactLcdWindow.Contains(c.r)) << c.what;
    for (const ButtonPlace& b : kButtons) EXPECT_FALSE(c.r.Intersects(b.compact)) << c.what << " under " << b.id;
  }
}

TEST(SkinLayout, ButtonsLieOnTheirPanelsWithoutOverlapping) {
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const ButtonPlace& a = kButtons[i];
    // Every button needs a place on at least one of the two panels.
    EXPECT_FALSE(a.normal.empty() && a.compact.empty()) << a.id;
    if (!a.normal.empty()) {
      // Button rectangles are relative to their panel, so they are tested against a panel-sized
      // rectangle at the origin.
      EXPECT_TRUE((Rect{0, 0, kPanel.w, kPanel.h}).Contains(a.normal)) << a.id;
    }
    if (!a.compact.empty()) {
      EXPECT_TRUE((Rect{0, 0, kCompactPanel.w, kCompactPanel.h}).Contains(a.compact)) << a.id;
    }
    for (std::size_t j = i + 1; j < kButtons.size(); ++j) {
      // Ids must be unique across the whole table.
      EXPECT_NE(a.id, kButtons[j].id);
      // The volume rocker's two halves share two rows of its middle; nothing else overlaps.
      const bool rocker = a.id == 126 && kButtons[j].id == 127;
      if (rocker) {
        // 126's normal rectangle must end exactly two rows below the top of 127's.
        EXPECT_EQ(a.normal.bottom() - kButtons[j].normal.y, 2);
      } else {
        EXPECT_FALSE(a.normal.Intersects(kButtons[j].normal)) << a.id << " and " << kButtons[j].id;
      }
      // Compact rectangles never overlap, the rocker's included.
      EXPECT_FALSE(a.compact.Intersects(kButtons[j].compact)) << a.id << " and " << kButtons[j].id;
    }
  }
}

TEST(SkinLayout, TintedRectanglesLieInsideTheirPictures) {
  for (const TintRect& t : kSheetTint) {
    // right may equal the width but bottom must be below the height, as tint rectangles cover
    // columns up to right exclusive and rows down to bottom inclusive.
    EXPECT_LE(t.right, kSheetSize.w);
    EXPECT_LT(t.bottom, kSheetSize.h);
  }
  for (const TintRect& t : kDialogTint) {
    EXPECT_LE(t.right, kDialogImageSize.w);
    EXPECT_LT(t.bottom, kDialogImageSize.h);
  }
  // The panel, the compact panel and every display sprite right of x 124 take the hue.
  for (const NamedRect& s : SheetSprites()) {
    if (s.name != "panel") {
      // kSheetTint[1].left is the boundary every sprite but the main panel must start at or
      // beyond.
      EXPECT_GE(s.rect.x, kSheetTint[1].left) << s.name;
    }
  }
}

TEST(SkinLayout, GreyAreasCoverThePanelsAroundTheirDisplaysOnly) {
  const Rect compactLcd = At({kCompactPanel.x + kCompactLcdWindow.x, kCompactPanel.y + kCompactLcdWindow.y},
                             kCompactLcdWindow.size());
  // The sum of areas is kept in a long and each product is widened before multiplying.
  long area = 0;
  const std::vector<Rect> grey = SheetNeutralAreas();
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const Rect& g = grey[i];
    // Each grey area lies wholly within one of the two panels.
    EXPECT_TRUE(kPanel.Contains(g) || kCompactPanel.Contains(g)) << i;
    EXPECT_FALSE(g.Intersects(kLcdWindow)) << i;
    EXPECT_FALSE(g.Intersects(compactLcd)) << i;
    for (std::size_t j = i + 1; j < grey.size(); ++j) EXPECT_FALSE(g.Intersects(grey[j])) << i << " and " << j;
    for (const NamedRect& s : SheetSprites()) {
      // The panels themselves are left out here, since every grey area lies on one of them.
      if (s.name != "panel" && s.name != "compact panel") {
        EXPECT_FALSE(g.Intersects(s.rect)) << i << " and " << s.name;
      }
    }
    area += static_cast<long>(g.w) * g.h;
  }
  // Together with the two displays they are the whole of both panels.
  EXPECT_EQ(area + kLcdWindow.w * kLcdWindow.h + compactLcd.w * compactLcd.h,
            kPanel.w * kPanel.h + kCompactPanel.w * kCompactPanel.h);
}

}  // namespace
}  // namespace kv::skin
