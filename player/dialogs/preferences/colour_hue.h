#pragma once
// The display colour as the settings keep it: only a hue in degrees ("DisplayColorHue"). The
// preferences show the display's own colour at that hue (skin::DisplayColorsFor) and store the hue
// of the colour the user chose (its saturation and value are dropped), in integer arithmetic so
// that a pure blue is 240 exactly, not 239.999.

#include <cstdint>

namespace kv::dialogs {

struct RgbColour {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const RgbColour&) const = default;
};

// The hue of `colour` in degrees, truncated (0..359); 0 for greys, which have none.
int HueOfColour(const RgbColour& colour);

// A Windows colour value (0x00BBGGRR, as "BackColor" and "CustColorNN" hold it) and back.
RgbColour FromColourRef(std::int32_t colourRef);
std::int32_t ToColourRef(const RgbColour& colour);

}  // namespace kv::dialogs
