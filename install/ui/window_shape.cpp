/*
 * Turns a skin picture into a window region by dropping every pixel whose colour falls inside a
 * per-channel range built from a key colour and a tolerance.
 */
#include "install/ui/window_shape.h"

#include <algorithm>
#include <vector>

namespace kv::install::ui {

bool KeyColourRange::Contains(QRgb pixel) const {
  const int c[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
  for (int i = 0; i < 3; ++i)
    if (c[i] < low[i] || c[i] > high[i]) return false;
  return true;
}

KeyColourRange MakeKeyColourRange(QRgb key, int tolerance) {
  // Integer scaling: a tolerance of 20 gives 5120 / 200 = 25. The upper bound is low + t, so a
  // channel whose key is near 0 and is clamped there gets the range 0..t.
  const int t = tolerance * 256 / 200;
  const int k[3] = {qRed(key), qGreen(key), qBlue(key)};
  KeyColourRange r{};
  for (int i = 0; i < 3; ++i) {
    r.low[i] = std::max(0, k[i] - t);
    r.high[i] = std::min(255, r.low[i] + t);
  }
  return r;
}

QRegion ShapeFromKeyColour(const QImage& image, const KeyColourRange& range) {
  // Converting to RGB32 lets each scan line be read as QRgb values; alpha plays no part.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::vector<QRect> runs;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    int x = 0;
    while (x < rgb.width()) {
      while (x < rgb.width() && range.Contains(line[x])) ++x;
      const int start = x;
      while (x < rgb.width() && !range.Contains(line[x])) ++x;
      if (x > start) runs.emplace_back(start, y, x - start, 1);
    }
  }
  // Rows of single-height runs, top to bottom and left to right, are the banded form a region takes.
  QRegion region;
  if (!runs.empty()) region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

}  // namespace kv::install::ui
