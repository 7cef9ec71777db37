#include "player/dialogs/preferences/colour_hue.h"

#include <gtest/gtest.h>

#include "player/dialogs/preferences/named_colours.h"
#include "player/skin/tint.h"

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

// The colour the sheet shows for a stored hue gives that hue back (within the degree the
// truncations may lose), so opening and confirming the sheet never moves the display colour far.
TEST(ColourHueTest, TheColourShownForAHueGivesTheHueBack) {
  for (int hue = 0; hue < 360; ++hue) {
    const skin::Rgb shown = skin::DisplayColorsFor(hue).lit;
    const int back = HueOfColour({shown.r, shown.g, shown.b});
    EXPECT_TRUE(back == hue || back == hue - 1 || (hue == 0 && back == 359)) << hue << " -> " << back;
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
