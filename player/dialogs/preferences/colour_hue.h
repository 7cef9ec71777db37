#pragma once
// The display colour as the settings keep it: only a hue in degrees ("DisplayColorHue"). The
// preferences show the colour of full saturation and value at that hue, and store the hue of the
// colour the user chose (its saturation and value are dropped). Integer arithmetic throughout, so a
// pure blue is 240 exactly, not 239.999.

#include <cstdint>

namespace kv::dialogs {

struct RgbColour {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const RgbColour&) const = default;
};

// The colour of full saturation and value at `hue` degrees (any value: 360 is red again, -120 is
// 240), each component scaled to 0..255 by truncation.
RgbColour ColourOfHue(int hue);
// The hue of `colour` in degrees, truncated (0..359); 0 for greys, which have none.
int HueOfColour(const RgbColour& colour);

// A Windows colour value (0x00BBGGRR, as "BackColor" and "CustColorNN" hold it) and back.
RgbColour FromColourRef(std::int32_t colourRef);
std::int32_t ToColourRef(const RgbColour& colour);

}  // namespace kv::dialogs
