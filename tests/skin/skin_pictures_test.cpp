/*
 * Tests the decoding of the embedded skin pictures and their hue tinting. Committed() decodes the
 * embedded resources once and shares the result with every test. The tests check the decoded
 * sizes, that missing, wrong-sized or truncated resources are refused with a message naming them,
 * and that grey areas survive every hue unchanged. They also check that the banner and splash stay
 * untinted while the sheet changes, that lit display pixels take the hue, that each digit and
 * glyph sprite is distinct and non-empty, and the dark column the time labels and the hour digit
 * share.
 */
#include "player/skin/skin_pictures.h"

#include <gtest/gtest.h>

#include <set>

#include "player/skin/glyph_table.h"
#include "player/skin/skin_layout.h"

namespace kv::skin {
namespace {

const SkinPictures& Committed() {
  // The static lambda runs once; on failure it records a non-fatal failure and yields an empty
  // SkinPictures, so dependent tests fail on their own size checks.
  static const SkinPictures pictures = [] {
    std::string error;
    auto p = LoadSkinPictures(EmbeddedSkinPictures(), &error);
    if (!p) ADD_FAILURE() << error;
    return p ? *p : SkinPictures{};
  }();
  return pictures;
}

TEST(SkinPictures, CommittedPicturesDecodeAtTheirSizes) {
  const SkinPictures& p = Committed();
  struct Case { const RgbImage& img; Size size; const char* what; };
  const Case cases[] = {{p.splash, kSplashSize, "splash"},
                        {p.banner, kBannerImageSize, "banner"},
                        {p.dialog, kDialogImageSize, "dialog controls"},
                        {p.sheet, kSheetSize, "sheet"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.img.width, c.size.w) << c.what;
    EXPECT_EQ(c.img.height, c.size.h) << c.what;
  }
}

TEST(SkinPictures, MissingOrWrongPicturesAreRefusedByName) {
  const common::ResourceModule& real = EmbeddedSkinPictures();
  // Each dereference expects the resource to be present in the embedded module.
  const auto splash = *real.Find("1", kSkinResourceType);
  const auto banner = *real.Find("4", kSkinResourceType);
  const auto dialog = *real.Find("5", kSkinResourceType);
  const auto sheet = *real.Find("24", kSkinResourceType);
  // The first half of the sheet's bytes is a truncated JPEG, which must be reported as damaged.
  const std::vector<std::uint8_t> halfSheet(sheet.begin(), sheet.begin() + sheet.size() / 2);
  struct Case { common::ResourceModule module; const char* mentions; };
  // Cases: the sheet left out, the splash standing in for the sheet, the sheet truncated, and a
  // splash under another resource type, which Find does not match.
  const Case cases[] = {
      {common::ResourceModule({{"1", kSkinResourceType, splash}, {"4", kSkinResourceType, banner},
                               {"5", kSkinResourceType, dialog}}),
       "24 is missing"},
      {common::ResourceModule({{"1", kSkinResourceType, splash}, {"4", kSkinResourceType, banner},
                               {"5", kSkinResourceType, dialog}, {"24", kSkinResourceType, splash}}),
       "24 is 529x169, not 999x171"},
      {common::ResourceModule({{"1", kSkinResourceType, splash}, {"4", kSkinResourceType, banner},
                               {"5", kSkinResourceType, dialog}, {"24", kSkinResourceType, halfSheet}}),
       "24 is damaged"},
      {common::ResourceModule({{"1", "10000", splash}}), "1 is missing"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadSkinPictures(c.module, &error)) << c.mentions;
    // The error text must contain the expected phrase, not merely be set.
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    // PrepareSkin must refuse the same module as well.
    EXPECT_FALSE(PrepareSkin(c.module, 120, &error));
  }
}

// The metal of both panels stays exactly as it is whatever hue the user picks: every pixel of the
// grey areas counts as grey after the JPEG round trip and comes out of the tint unchanged.
TEST(SkinPictures, GreyAreasOfTheSheetKeepTheirColourAtEveryHue) {
  const SkinPictures& decoded = Committed();
  // ASSERT stops here before At() is called on an empty picture when decoding failed.
  ASSERT_EQ(decoded.sheet.width, kSheetSize.w);
  long checked = 0;
  for (const Rect& r : SheetNeutralAreas())
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x) {
        const Rgb px = decoded.sheet.At(x, y);
        ASSERT_TRUE(IsTintNeutral(px)) << x << "," << y;
        for (int hue = 0; hue < 360; ++hue) {
          // FAIL returns from the test at the first pixel that changes, so one bad pixel does not
          // flood the output.
          if (!(RotateHue(px, hue) == px)) FAIL() << x << "," << y << " changes at hue " << hue;
        }
        ++checked;
      }
  // At least half the main panel's pixel count must have been checked, so a nearly empty area list
  // cannot pass.
  EXPECT_GT(checked, kPanel.w * kPanel.h / 2);
}

TEST(SkinPictures, PreparingTheSkinLeavesMetalAndBannerAlone) {
  const SkinPictures& decoded = Committed();
  // Hues 1 and 359 lie next to the identity on both sides.
  for (int hue : {1, 120, 240, 359}) {
    const PreparedSkin skin = TintSkin(decoded, hue);
    for (const Rect& r : SheetNeutralAreas())
      for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
          ASSERT_EQ(skin.pictures.sheet.At(x, y), decoded.sheet.At(x, y)) << x << "," << y << " at hue " << hue;
    EXPECT_EQ(skin.pictures.banner.pixels, decoded.banner.pixels) << "the banner is never tinted (hue " << hue << ")";
    EXPECT_EQ(skin.pictures.splash.pixels, decoded.splash.pixels) << hue;
    // The sheet as a whole must differ, proving the tint was applied at all.
    EXPECT_NE(skin.pictures.sheet.pixels, decoded.sheet.pixels) << hue;
  }
}

TEST(SkinPictures, GreyFacesOfTheDialogControlsKeepTheirColour) {
  // The default button and the switch lie in tinted rectangles: their lit rim and track take the
  // hue, their grey face and knob do not.
  const SkinPictures& decoded = Committed();
  // The face is the default button inset 8 pixels on every side.
  const Rect face{kDlgButtonDefault.x + 8, kDlgButtonDefault.y + 8, kDlgButtonDefault.w - 16, kDlgButtonDefault.h - 16};
  // The knob is a 6x6 square, 11 columns in from the switch's right edge and 5 rows down.
  const Rect knob{kDlgToggleOn.right() - 11, kDlgToggleOn.y + 5, 6, 6};
  for (int hue : {60, 120, 180, 240, 300}) {
    const PreparedSkin skin = TintSkin(decoded, hue);
    for (const Rect& r : {face, knob})
      for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
          ASSERT_EQ(skin.pictures.dialog.At(x, y), decoded.dialog.At(x, y)) << x << "," << y << " at hue " << hue;
    // The middle of the button's top edge, one row in, lies on the rim and must change colour.
    const Point rim{kDlgButtonDefault.x + kDlgButtonDefault.w / 2, kDlgButtonDefault.y + 1};
    EXPECT_NE(skin.pictures.dialog.At(rim.x, rim.y), decoded.dialog.At(rim.x, rim.y)) << hue;
  }
}

TEST(SkinPictures, TheDisplayTakesTheHue) {
  const SkinPictures& decoded = Committed();
  // The middle of the lit "8" segment of digit 8 and a lit part of the dialogs' progress bar.
  const Rect eight = TimeDigitSprite(8);
  // Offset (6, 10) within a 12x20 digit is its centre.
  const Point seg{eight.x + 6, eight.y + 10};
  const Point bar{kDlgProgressFill.x + 4, kDlgProgressFill.y + 7};
  // The untinted sheet draws the display in red; the checks below confirm that baseline.
  const Rgb red = decoded.sheet.At(seg.x, seg.y);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 60);
  struct Case { int hue; int channel; };  // the channel that must lead after the turn
  // Hue 360 must behave like hue 0.
  for (Case c : {Case{0, 0}, Case{120, 1}, Case{240, 2}, Case{360, 0}}) {
    const PreparedSkin skin = TintSkin(decoded, c.hue);
    for (Rgb px : {skin.pictures.sheet.At(seg.x, seg.y), skin.pictures.dialog.At(bar.x, bar.y)}) {
      // An array lets the channel be picked by its number.
      const int ch[3] = {px.r, px.g, px.b};
      EXPECT_GT(ch[c.channel], 150) << c.hue;
      for (int other = 0; other < 3; ++other) {
        if (other != c.channel) {
          EXPECT_LT(ch[other], 90) << c.hue;
        }
      }
    }
    // The prepared skin's display colours must match DisplayColorsFor at the same hue.
    EXPECT_EQ(skin.colors.lit, DisplayColorsFor(c.hue).lit);
  }
}

// Which pixels of a sprite are lit (bright in red, as drawn).
std::vector<bool> LitMask(const RgbImage& img, const Rect& r) {
  // Row-major order, so masks of same-sized sprites compare pixel by pixel.
  std::vector<bool> mask;
  for (int y = r.y; y < r.bottom(); ++y)
    for (int x = r.x; x < r.right(); ++x) mask.push_back(img.At(x, y).r > 128);
  return mask;
}

TEST(SkinPictures, EveryDigitAndGlyphShowsSomethingOfItsOwn) {
  const RgbImage& sheet = Committed().sheet;
  // The lambdas capture nothing, so they convert to the plain function pointer.
  struct Series { const char* what; int count; Rect (*sprite)(int); Rect blank; };
  const Series series[] = {
      {"time digit", 10, [](int d) { return TimeDigitSprite(d); }, kBlankDigitSprite},
      {"compact digit", 10, [](int d) { return CompactDigitSprite(d); }, kBlankCompactDigitSprite},
      {"small digit", 10, [](int d) { return SmallDigitSprite(d); }, kBlankSmallDigitSprite},
      {"line-1 glyph", kGlyphCount, [](int n) { return Line1GlyphSprite(n); }, Line1GlyphSprite(0)},
      {"line-2 glyph", kGlyphCount, [](int n) { return Line2GlyphSprite(n); }, Line2GlyphSprite(0)},
  };
  for (const Series& s : series) {
    // A red value above 128 counts as lit, and the series' blank sprite must light no pixel at
    // all.
    const std::vector<bool> blank = LitMask(sheet, s.blank);
    EXPECT_EQ(std::count(blank.begin(), blank.end(), true), 0) << s.what << ": the blank lights nothing";
    std::set<std::vector<bool>> seen;
    for (int i = 0; i < s.count; ++i) {
      // Sprites sharing the blank's rectangle, such as glyph 0 in the glyph series, are skipped
      // because they would fail the lit check.
      if (s.sprite(i) == s.blank) continue;
      const std::vector<bool> mask = LitMask(sheet, s.sprite(i));
      EXPECT_GT(std::count(mask.begin(), mask.end(), true), 0) << s.what << " " << i << " lights nothing";
      // insert reports false when an identical mask is already present, meaning two sprites look
      // the same.
      EXPECT_TRUE(seen.insert(mask).second) << s.what << " " << i << " looks like another";
    }
  }
}

TEST(SkinPictures, TimeLabelsAndHourDigitShareOnlyADarkColumn) {
  // The upper time label is drawn after the time and covers the hour digit's first column:
  // no label lights its last column and no digit its first.
  const RgbImage& sheet = Committed().sheet;
  for (int d = 0; d < 10; ++d) {
    const Rect r = TimeDigitSprite(d);
    // Red below 100 counts as dark in the digit's first column.
    for (int y = r.y; y < r.bottom(); ++y) EXPECT_LT(sheet.At(r.x, y).r, 100) << "digit " << d;
  }
  for (int s = 0; s < 3; ++s) {
    // The three subjects are taken as TimeSubject values 0 to 2.
    const Rect r = TimeSubjectSprite(static_cast<TimeSubject>(s));
    for (int y = r.y; y < r.bottom(); ++y) EXPECT_LT(sheet.At(r.right() - 1, y).r, 100) << "label " << s;
  }
}

}  // namespace
}  // namespace kv::skin
