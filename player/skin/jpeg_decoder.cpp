#include "player/skin/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace kv::skin {
namespace {

// More scans than any sane progressive picture has; a hostile one can otherwise keep the decoder
// busy for minutes.
constexpr int kMaxScans = 200;

struct ErrorState {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool damaged;  // a warning about corrupt data: libjpeg would go on with made-up pixels
};

ErrorState& StateOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorState*>(cinfo->err); }

[[noreturn]] void OnError(j_common_ptr cinfo) {
  ErrorState& s = StateOf(cinfo);
  s.mgr.format_message(cinfo, s.message);
  std::longjmp(s.jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  ErrorState& s = StateOf(cinfo);
  if (level < 0 && !s.damaged) {  // warnings only; trace messages are dropped
    s.damaged = true;
    s.mgr.format_message(cinfo, s.message);
  }
}

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) {
    ErrorState& s = StateOf(cinfo);
    std::snprintf(s.message, sizeof s.message, "more than %d scans", kMaxScans);
    std::longjmp(s.jump, 1);
  }
}

void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

// Everything that may jump lives in this function; it holds no object with a destructor that a
// jump could skip (the image is owned by the caller).
bool Decode(std::span<const std::uint8_t> bytes, RgbImage& out, ErrorState& state) {
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&state.mgr);
  state.mgr.error_exit = OnError;
  state.mgr.emit_message = OnMessage;
  state.damaged = false;
  state.message[0] = '\0';
  if (setjmp(state.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = OnProgress;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxJpegSide ||
      cinfo.image_height > kMaxJpegSide ||
      static_cast<long>(cinfo.image_width) * cinfo.image_height > kMaxJpegPixels) {
    std::snprintf(state.message, sizeof state.message, "picture of %ux%u pixels refused", cinfo.image_width,
                  cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3) {
    std::snprintf(state.message, sizeof state.message, "%d colour components", cinfo.output_components);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &out.pixels[static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3];
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      std::snprintf(state.message, sizeof state.message, "data ends early");
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
    if (state.damaged) break;
  }
  if (!state.damaged) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return !state.damaged;
}

}  // namespace

std::optional<RgbImage> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    SetError(error, "no data");
    return std::nullopt;
  }
  ErrorState state;
  RgbImage image;
  if (!Decode(bytes, image, state)) {
    SetError(error, state.message[0] ? state.message : "damaged picture");
    return std::nullopt;
  }
  return image;
}

}  // namespace kv::skin
