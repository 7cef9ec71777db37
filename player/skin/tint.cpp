/*
 * Turns the hue of coloured pixels by a round trip through HSL: ToHsl, add the degrees as a
 * fraction of a turn, then FromHsl. Tint applies RotateHue to each pixel of a rectangle clipped to
 * the image, and DisplayColorsFor turns two reds into the lit and dim display colours.
 */
#include "player/skin/tint.h"

#include <algorithm>

namespace kv::skin {
namespace {

struct Hsl {
  double h;  // 0 <= h < 1
  double s;
  double l;
};

Hsl ToHsl(Rgb c) {
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hsl out{0.0, 0.0, (mx + mn) / 2.0};
  // Equal channels give hue and saturation 0, with lightness the shared level.
  if (mx == mn) return out;
  const double d = mx - mn;
  out.s = out.l < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
  // The hue sector follows the largest channel, e.g. (255,128,0): d = 1, h = (0.502 - 0) / 1 / 6 ≈
  // 0.084, about 30 degrees.
  if (mx == r) {
    out.h = (g - b) / d;
  } else if (mx == g) {
    out.h = 2.0 + (b - r) / d;
  } else {
    out.h = 4.0 + (r - g) / d;
  }
  out.h /= 6.0;
  // Only the red sector can go negative, when blue exceeds green; one added turn brings it into
  // 0..1.
  if (out.h < 0.0) out.h += 1.0;
  return out;
}

// `t` is the channel's hue, shifted by plus or minus a third, wrapped once into 0..1.
double HueToChannel(double p, double q, double t) {
  if (t < 0.0) t += 1.0;
  if (t > 1.0) t -= 1.0;
  if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
  if (t < 1.0 / 2.0) return q;
  if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
  return p;
}

// Truncates rather than rounds, so 0.999 * 255 gives 254.
std::uint8_t Truncated(double v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0, 0.0, 255.0)); }

Rgb FromHsl(const Hsl& c) {
  if (c.s == 0.0) {
    const std::uint8_t v = Truncated(c.l);
    return {v, v, v};
  }
  const double q = c.l < 0.5 ? c.l * (1.0 + c.s) : c.l + c.s - c.l * c.s;
  const double p = 2.0 * c.l - q;
  return {Truncated(HueToChannel(p, q, c.h + 1.0 / 3.0)), Truncated(HueToChannel(p, q, c.h)),
          Truncated(HueToChannel(p, q, c.h - 1.0 / 3.0))};
}

int NormalisedDegrees(int hueDegrees) {
  if (hueDegrees >= 0 && hueDegrees <= 360) return hueDegrees;
  // Wraps other values into 0..359, e.g. -90 gives 270.
  return ((hueDegrees % 360) + 360) % 360;
}

}  // namespace

Rgb RotateHue(Rgb c, int hueDegrees) {
  if (IsTintNeutral(c)) return c;
  Hsl hsl = ToHsl(c);
  hsl.h += NormalisedDegrees(hueDegrees) / 360.0;
  // At most a full turn is added to a hue below 1, so one subtraction is enough.
  if (hsl.h >= 1.0) hsl.h -= 1.0;
  return FromHsl(hsl);
}

void Tint(RgbImage& image, const TintRect& rect, int hueDegrees) {
  // Rows run to `bottom` inclusive, columns to `right` exclusive; the sheet's (124,0)-(999,170)
  // reaches row 170 and column 998, its last ones.
  const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, image.height - 1);
  const int left = std::max(rect.left, 0), right = std::min(rect.right, image.width);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x < right; ++x) image.Set(x, y, RotateHue(image.At(x, y), hueDegrees));
}

DisplayColors DisplayColorsFor(int hueDegrees) {
  // Pure red has hue 0, so `lit` sits at exactly the chosen hue, e.g. 120 gives (0,255,0).
  return {RotateHue({255, 0, 0}, hueDegrees), RotateHue({37, 0, 0}, hueDegrees)};
}

}  // namespace kv::skin
