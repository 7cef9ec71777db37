#pragma once
// JPEG encoding of the generated pictures with libjpeg: full-resolution colour (4:4:4), high
// quality for brightness and near-lossless colour, so greys come back grey.

#include <QByteArray>
#include <QImage>

namespace kv::skin::art {

// The picture as JPEG bytes; empty on failure.
QByteArray EncodeJpeg(const QImage& image, int quality);

}  // namespace kv::skin::art
