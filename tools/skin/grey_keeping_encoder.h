#pragma once
// JPEG encoding that keeps greys grey where the tint looks: see EncodeKeepingGreys.

#include <QByteArray>
#include <QImage>
#include <span>
#include <vector>

#include "player/skin/skin_layout.h"

namespace kv::skin::art {

// Encodes a picture so that the pixels drawn grey inside its tinted rectangles decode as grey (the
// tint then leaves them alone). Where the colour of a neighbour bleeds into a grey pixel of the same
// 8 x 8 block, the decoded pixel is a level or two off grey; the pixel fed to the encoder is then
// made a level lighter or darker, or nudged against the error, and the picture encoded again. The
// drawing itself stays as it is. Returns the best encoding found and how many such pixels it leaves
// off grey (`offGrey`).
QByteArray EncodeKeepingGreys(const QImage& design, std::span<const TintRect> tinted, const std::vector<NamedRect>& shown,
                              int quality, int* offGrey);

}  // namespace kv::skin::art
