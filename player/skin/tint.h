#pragma once
// The display hue: rotating the hue of the coloured pixels of a picture, and the two display
// colours derived from pure red. Grey pixels (red, green and blue equal after dividing by 4) are
// never touched, so the metal of the panel keeps its look whatever hue the user picks.
// Pure functions; safe from any thread.

#include "player/skin/rgb_image.h"
#include "player/skin/skin_layout.h"

namespace kv::skin {

// True when the pixel counts as grey and is left alone by the tint.
constexpr bool IsTintNeutral(Rgb c) { return c.r / 4 == c.g / 4 && c.g / 4 == c.b / 4; }

// The colour with its hue turned by `hueDegrees` (HSL, hue a fraction of a turn; each channel
// stored as value x 255 truncated). Grey pixels come back unchanged. Degrees outside 0..360 are
// taken modulo 360.
Rgb RotateHue(Rgb c, int hueDegrees);

// Tints rows top..bottom (inclusive) and columns left..right-1 of the image; the parts of the
// rectangle outside the image are skipped.
void Tint(RgbImage& image, const TintRect& rect, int hueDegrees);

struct DisplayColors {
  Rgb lit;  // pure red turned by the hue
  Rgb dim;  // (37, 0, 0) turned by the hue
};
DisplayColors DisplayColorsFor(int hueDegrees);

}  // namespace kv::skin
