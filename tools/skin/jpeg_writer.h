#pragma once
// JPEG encoding of the generated pictures with libjpeg: full-resolution colour (4:4:4), high
// quality for brightness and near-lossless colour, so greys come back grey.

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <span>

namespace kv::skin::art {

// The picture as JPEG bytes; empty on failure.
QByteArray EncodeJpeg(const QImage& image, int quality);

// The bytes of `b` as the decoder takes them.
inline std::span<const std::uint8_t> BytesOf(const QByteArray& b) {
  return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

}  // namespace kv::skin::art
