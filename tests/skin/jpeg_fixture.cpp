/*
 * Encodes a synthetic gradient picture into an in-memory JPEG with libjpeg and returns its bytes.
 * The spec picks the size, grey or RGB, and one of three scan layouts: the library's default
 * sequential one, its standard progression, or a hand-built script with a separate scan per
 * component and AC coefficient. libjpeg's memory destination allocates the output buffer, which is
 * copied into the returned vector once compression has finished, then freed.
 */
#include "tests/skin/jpeg_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace kv::skin::test {

std::vector<std::uint8_t> MakeJpeg(const JpegSpec& spec) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);  // a failure here is a broken test: libjpeg exits
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // buffer and size are only valid once jpeg_finish_compress has flushed everything.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(spec.width);
  cinfo.image_height = static_cast<JDIMENSION>(spec.height);
  cinfo.input_components = spec.components;
  cinfo.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults derives its choices from in_color_space and resets scan_info, so it must
  // come after the colour fields and before any scan script is set.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  std::vector<jpeg_scan_info> scans;
  if (spec.manyScans) {
    // DC of all components, then every AC coefficient of every component alone, first the high
    // bits, then a refinement of the last bit: hundreds of scans.
    scans.push_back({spec.components, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int pass = 0; pass < 2; ++pass)
      for (int c = 0; c < spec.components; ++c)
        for (int k = 1; k < 64; ++k) scans.push_back({1, {c, 0, 0, 0}, k, k, pass == 0 ? 0 : 1, pass == 0 ? 1 : 0});
    // scans stays alive until the function returns, which covers the whole compression that reads
    // this array.
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
  } else if (spec.progressive) {
    jpeg_simple_progression(&cinfo);
  }
  jpeg_start_compress(&cinfo, TRUE);
  // One row buffer is reused for every scanline.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(spec.width) * spec.components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < spec.width; ++x) {
      std::uint8_t* p = &row[static_cast<std::size_t>(x) * spec.components];
      // The max keeps a width of 1 from dividing by zero; with width 16, x 0 gives 0 and x 15
      // gives 255.
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, spec.width - 1));
      if (spec.components == 3) {
        p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, spec.height - 1));
        p[2] = 64;
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The copy is taken before the free because the vector must own its bytes.
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace kv::skin::test
