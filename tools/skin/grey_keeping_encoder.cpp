/*
 * Encodes the design as JPEG while keeping its grey pixels grey after decoding, wherever they are
 * shown and fall inside a tinted rectangle. Each round encodes the working copy, decodes it with
 * the player's own decoder and checks every such pixel with the tint's neutrality test. Each
 * off-grey pixel is then adjusted in the working copy. Up to 60 rounds run, stopping once a round
 * has none, and the JPEG with the fewest off-grey pixels is returned with that count.
 */
#include "tools/skin/grey_keeping_encoder.h"

#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "player/skin/jpeg_decoder.h"
#include "player/skin/tint.h"
#include "tools/skin/jpeg_writer.h"

namespace kv::skin::art {
namespace {

// The shift of brightness that puts all three channels of the decoded `c` into one group of four,
// so the tint sees grey, and that the encoder's `source` pixel can take; 0 when none within 3 does.
int ShiftIntoOneGroup(Rgb c, QRgb source) {
  const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
  const int srcLo = std::min({qRed(source), qGreen(source), qBlue(source)});
  const int srcHi = std::max({qRed(source), qGreen(source), qBlue(source)});
  // Smaller shifts are tried first, alternating in sign. For decoded 126, 127, 128, a shift of +1
  // gives groups 31 and 32, and -1 gives 31 and 31, so -1 is returned. No shift can help once hi -
  // lo exceeds 3.
  for (int s : {1, -1, 2, -2, 3, -3})
    if ((lo + s) / 4 == (hi + s) / 4 && lo + s >= 0 && hi + s <= 255 && srcLo + s >= 0 && srcHi + s <= 255) return s;
  return 0;
}

}  // namespace

QByteArray EncodeKeepingGreys(const QImage& design, std::span<const TintRect> tinted, const std::vector<NamedRect>& shown,
                              int quality, int* offGrey) {
  // The working copy is changed between rounds, while design stays the reference for which pixels
  // must be grey.
  QImage source = design.convertToFormat(QImage::Format_RGB32);
  // Only pixels something shows count: the background between sprites is never drawn.
  QImage isShown(design.size(), QImage::Format_Grayscale8);
  isShown.fill(0);
  {
    QPainter p(&isShown);
    for (const NamedRect& r : shown) p.fillRect(QRect(r.rect.x, r.rect.y, r.rect.w, r.rect.h), Qt::white);
  }
  const bool debug = std::getenv("KVCD_SKIN_DEBUG") != nullptr;
  QByteArray best;
  int bestBad = -1;
  for (int round = 0; round < 60 && bestBad != 0; ++round) {
    const QByteArray jpeg = kv::skin::art::EncodeJpeg(source, quality);
    std::string error;
    auto decoded = DecodeJpeg(BytesOf(jpeg), &error);
    // On a decode failure the function returns an empty array and never writes *offGrey.
    if (!decoded) {
      std::fprintf(stderr, "encoded picture does not decode: %s\n", error.c_str());
      return {};
    }
    int bad = 0;
    for (const TintRect& t : tinted)
      for (int y = std::max(t.top, 0); y <= std::min(t.bottom, design.height() - 1); ++y)
        for (int x = std::max(t.left, 0); x < std::min(t.right, design.width()); ++x) {
          const QRgb d = design.pixel(x, y);
          if (qRed(d) != qGreen(d) || qGreen(d) != qBlue(d) || qGray(isShown.pixel(x, y)) == 0) continue;
          const Rgb c = decoded->At(x, y);
          if (IsTintNeutral(c)) continue;
          ++bad;
          if (debug) std::fprintf(stderr, "  (%d,%d) decodes as %d %d %d\n", x, y, c.r, c.g, c.b);
          const QRgb src = source.pixel(x, y);
          // A shift moves all three source channels equally, so it keeps the source pixel's
          // balance while moving the decoded channels into one group.
          if (int shift = ShiftIntoOneGroup(c, src)) {
            auto moved = [shift](int v) { return v + shift; };
            source.setPixel(x, y, qRgb(moved(qRed(src)), moved(qGreen(src)), moved(qBlue(src))));
          } else {
            const int want = qRed(d);
            // Each channel moves against its own decoding error from the design grey. With want
            // 100 and decoded red 104, a source red of 100 becomes 96, clamped to 0..255.
            auto nudge = [want](int v, int got) { return std::clamp(v - (got - want), 0, 255); };
            source.setPixel(x, y, qRgb(nudge(qRed(src), c.r), nudge(qGreen(src), c.g), nudge(qBlue(src), c.b)));
          }
        }
    if (debug) std::fprintf(stderr, "round %d: %d off grey\n", round, bad);
    // The JPEG stored is the one just measured, before this round's changes. The first round is
    // always stored.
    if (bestBad < 0 || bad < bestBad) {
      best = jpeg;
      bestBad = bad;
    }
  }
  *offGrey = bestBad;
  return best;
}

}  // namespace kv::skin::art
