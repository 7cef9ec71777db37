#include "player/skin/tint.h"

#include <gtest/gtest.h>

namespace kv::skin {
namespace {

std::string Str(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

TEST(Tint, GreyPixelsNeverChange) {
  // Grey by the rule: the three channels fall in the same group of four, equal or not.
  const Rgb greys[] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {4, 5, 7}, {252, 255, 253}, {100, 102, 103}};
  for (int hue : {0, 120, 240, 360, 17, 359}) {
    for (Rgb g : greys) {
      EXPECT_TRUE(IsTintNeutral(g)) << Str(g);
      EXPECT_EQ(RotateHue(g, hue), g) << Str(g) << " at " << hue;
    }
  }
}

TEST(Tint, NearGreysAcrossAGroupOfFourAreColours) {
  // 3 and 4 lie in different groups: the pixel is a (very dark) colour and turns with the hue.
  EXPECT_FALSE(IsTintNeutral({3, 4, 3}));
  EXPECT_FALSE(IsTintNeutral({100, 99, 100}));
  EXPECT_NE(RotateHue({4, 0, 0}, 120), (Rgb{4, 0, 0}));
}

TEST(Tint, HueTurnsThePrimaries) {
  struct Case { Rgb in; int hue; Rgb out; };
  const Case cases[] = {
      {{255, 0, 0}, 0, {255, 0, 0}},
      {{255, 0, 0}, 120, {0, 255, 0}},
      {{255, 0, 0}, 240, {0, 0, 255}},
      {{255, 0, 0}, 360, {255, 0, 0}},
      {{0, 255, 0}, 120, {0, 0, 255}},
      {{0, 0, 255}, 120, {255, 0, 0}},  // past a full turn: wraps round
      {{128, 0, 0}, 120, {0, 128, 0}},
      // Each channel is value x 255 truncated: 127.5 becomes 127, not 128.
      {{255, 0, 0}, 30, {255, 127, 0}},
      // Out-of-range settings are taken modulo a turn.
      {{255, 0, 0}, 480, {0, 255, 0}},
      {{255, 0, 0}, -120, {0, 0, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(RotateHue(c.in, c.hue), c.out) << Str(c.in) << " at " << c.hue;
}

TEST(Tint, RectangleCoversRowsInclusiveAndColumnsExclusive) {
  RgbImage img(5, 4);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.Set(x, y, {255, 0, 0});
  Tint(img, {1, 1, 3, 2}, 120);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const bool inside = x >= 1 && x < 3 && y >= 1 && y <= 2;
      const Rgb want = inside ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
      EXPECT_EQ(img.At(x, y), want) << x << "," << y;
    }
}

TEST(Tint, RectangleReachingPastThePictureIsCut) {
  RgbImage img(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) img.Set(x, y, {255, 0, 0});
  Tint(img, {-5, -5, 999, 170}, 240);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(img.At(x, y), (Rgb{0, 0, 255}));
  Tint(img, {10, 10, 20, 20}, 120);  // wholly outside: nothing happens
  EXPECT_EQ(img.At(2, 2), (Rgb{0, 0, 255}));
}

TEST(Tint, DisplayColoursFollowTheHue) {
  struct Case { int hue; Rgb lit; Rgb dim; };
  const Case cases[] = {
      {0, {255, 0, 0}, {37, 0, 0}},
      {120, {0, 255, 0}, {0, 37, 0}},
      {240, {0, 0, 255}, {0, 0, 37}},
      {360, {255, 0, 0}, {37, 0, 0}},
      {30, {255, 127, 0}, {37, 18, 0}},
  };
  for (const Case& c : cases) {
    const DisplayColors d = DisplayColorsFor(c.hue);
    EXPECT_EQ(d.lit, c.lit) << c.hue;
    EXPECT_EQ(d.dim, c.dim) << c.hue;
  }
}

}  // namespace
}  // namespace kv::skin
