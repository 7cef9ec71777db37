#pragma once
// Small JPEGs made on the spot for the decoder's tests: colour or grey, baseline or progressive,
// optionally with a scan script of the caller's.

#include <cstdint>
#include <vector>

namespace kv::skin::test {

struct JpegSpec {
  int width = 16;
  int height = 16;
  int components = 3;        // 3 (RGB) or 1 (grey)
  bool progressive = false;  // the library's standard progression
  bool manyScans = false;    // one scan per AC coefficient and component, each refined once
};

// Pixels: a gradient of red across, green down, blue fixed (grey: the red gradient).
std::vector<std::uint8_t> MakeJpeg(const JpegSpec& spec);

}  // namespace kv::skin::test
