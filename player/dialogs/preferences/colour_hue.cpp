/*
 * Converts between RGB components and the packed 0x00BBGGRR integer, and computes the integer hue
 * that the settings keep.
 */
#include "player/dialogs/preferences/colour_hue.h"

#include <algorithm>

namespace kv::dialogs {

int HueOfColour(const RgbColour& c) {
  const int high = std::max({c.r, c.g, c.b});
  const int low = std::min({c.r, c.g, c.b});
  const int spread = high - low;
  if (spread == 0) return 0;
  // hue = base + 60 * difference / spread; kept as one non-negative fraction so that the
  // truncation is exact.
  int numerator = 0;
  if (c.r == high) numerator = 60 * (c.g - c.b) + (c.g < c.b ? 360 * spread : 0);
  else if (c.g == high) numerator = 120 * spread + 60 * (c.b - c.r);
  else numerator = 240 * spread + 60 * (c.r - c.g);
  // Pure blue (0,0,255): spread 255, blue is highest, numerator 240*255 = 61200, and 61200/255 =
  // 240. For (255,0,128) red is highest and green is below blue, so 360*255 is added: -7680 +
  // 91800 = 84120, and 84120/255 = 329.
  return numerator / spread % 360;
}

RgbColour FromColourRef(std::int32_t colourRef) {
  const auto v = static_cast<std::uint32_t>(colourRef);
  return {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF)};
}

std::int32_t ToColourRef(const RgbColour& c) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(c.b & 0xFF) << 16) |
                                   (static_cast<std::uint32_t>(c.g & 0xFF) << 8) | static_cast<std::uint32_t>(c.r & 0xFF));
}

}  // namespace kv::dialogs
