#include "player/dialogs/preferences/colour_hue.h"

#include <gtest/gtest.h>

#include "player/dialogs/preferences/named_colours.h"

namespace kv::dialogs {
namespace {

TEST(ColourHueTest, TheHueOfAColourIgnoresItsSaturationAndValue) {
  struct Case {
    RgbColour colour;
    int hue;
  };
  const Case cases[] = {
      {{0, 0, 255}, 240},      // pure blue: exactly 240, not 239
      {{0, 0, 139}, 240},      // dark blue
      {{191, 191, 255}, 240},  // pale blue
      {{1, 1, 2}, 240},        // nearly black, still blue
      {{255, 0, 0}, 0},
      {{0, 255, 0}, 120},
      {{255, 255, 0}, 60},
      {{255, 0, 1}, 359},      // just below red: truncated, never 360
      {{0, 255, 127}, 149},    // the colour shown for 150, truncated on the way
      {{128, 128, 128}, 0},    // greys have no hue
      {{255, 255, 255}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HueOfColour(c.colour), c.hue) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
}

TEST(ColourHueTest, AHueShowsAtFullSaturationAndValueAndWraps) {
  struct Case {
    int hue;
    RgbColour shown;
  };
  const Case cases[] = {
      {0, {255, 0, 0}},     {360, {255, 0, 0}},  {720, {255, 0, 0}}, {120, {0, 255, 0}},
      {240, {0, 0, 255}},   {-120, {0, 0, 255}}, {150, {0, 255, 127}}, {30, {255, 127, 0}},
      {300, {255, 0, 255}}, {359, {255, 0, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourOfHue(c.hue), c.shown) << c.hue;
  // Every whole hue shown comes back within one degree (the truncations only lose).
  for (int hue = 0; hue < 360; ++hue) {
    const int back = HueOfColour(ColourOfHue(hue));
    EXPECT_TRUE(back == hue || back == hue - 1 || (hue == 0 && back == 0)) << hue << " -> " << back;
  }
}

TEST(ColourHueTest, WindowsColourValuesAreBlueGreenRed) {
  EXPECT_EQ(FromColourRef(0x404000), (RgbColour{0, 64, 64}));
  EXPECT_EQ(FromColourRef(0x00FF8001), (RgbColour{1, 128, 255}));
  EXPECT_EQ(ToColourRef({1, 128, 255}), 0x00FF8001);
  EXPECT_EQ(FromColourRef(static_cast<std::int32_t>(0xFF000000u)), (RgbColour{0, 0, 0}));  // the high byte is no colour
}

TEST(ColourHueTest, ThePaletteHasItsFortyNamedColoursInOrder) {
  const auto& palette = PaletteColours();
  ASSERT_EQ(palette.size(), 40u);
  EXPECT_STREQ(palette[0].name, "Black");
  EXPECT_STREQ(palette[13].name, "Blue");
  EXPECT_EQ(palette[13].colour, (RgbColour{0, 0, 255}));
  EXPECT_STREQ(palette[35].name, "Pale green ");  // with its blank
  EXPECT_EQ(palette[35].colour, (RgbColour{152, 251, 152}));
  EXPECT_STREQ(palette[39].name, "White");
}

}  // namespace
}  // namespace kv::dialogs
