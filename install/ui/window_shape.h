#pragma once
// The skinned window's shape: every pixel of the background picture near the key colour is left
// out. Each channel's range is [key - t, key - t + t] clamped to 0..255, with t the tolerance scaled
// by 256 / 200 (20 gives 25): for magenta, red and blue 230..255 and green 0..25.
// The region is the union of the horizontal runs of the other pixels, row by row. Pure; any thread.

#include <QImage>
#include <QRegion>
#include <QRgb>

namespace kv::install::ui {

struct KeyColourRange {
  int low[3];   // red, green, blue
  int high[3];
  bool Contains(QRgb pixel) const;
};

KeyColourRange MakeKeyColourRange(QRgb key, int tolerance);

// The region of `image`'s pixels outside `range`.
QRegion ShapeFromKeyColour(const QImage& image, const KeyColourRange& range);

}  // namespace kv::install::ui
