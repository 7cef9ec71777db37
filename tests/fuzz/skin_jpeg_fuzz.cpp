// DecodeJpeg on any bytes: no crash, no exit, and a picture it accepts is whole and within limits.
#include <cstddef>
#include <cstdint>

#include "player/skin/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto img = kv::skin::DecodeJpeg({data, size}, &error);
  if (img) {
    if (img->width <= 0 || img->height <= 0 || img->width > kv::skin::kMaxJpegSide ||
        img->height > kv::skin::kMaxJpegSide ||
        img->pixels.size() != static_cast<std::size_t>(img->width) * img->height * 3)
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
