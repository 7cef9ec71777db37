#pragma once
// Decoding of the skin's JPEG pictures with libjpeg into 24-bit RGB. Any bytes are safe: a damaged
// or unsupported stream (truncated data, corrupt entropy data, a CMYK picture, absurd sizes, an
// endless run of progressive scans) gives nullopt and a reason, never a crash, an exit or a
// picture padded with made-up grey. Safe from any thread (no shared state).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "player/skin/rgb_image.h"

namespace kv::skin {

// Pictures larger than this in either direction, or with more pixels than kMaxJpegPixels, are refused.
inline constexpr int kMaxJpegSide = 8192;
inline constexpr long kMaxJpegPixels = 16L * 1024 * 1024;

std::optional<RgbImage> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace kv::skin
