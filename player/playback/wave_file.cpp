#include "player/playback/wave_file.h"

#include <cstring>

namespace kv::playback {
namespace {

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr int kMaxChunks = 1000;  // a file with more before its sound is no ripper's WAVE

}  // namespace

std::optional<WaveData> FindWaveData(const ReadAt& read, std::int64_t fileSize, std::string& error) {
  unsigned char head[12];
  if (fileSize < 12 || !read(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  bool formatSeen = false;
  std::int64_t at = 12;
  for (int chunk = 0; chunk < kMaxChunks && at + 8 <= fileSize; ++chunk) {
    unsigned char header[8];
    if (!read(at, header, sizeof header)) break;
    const std::int64_t size = Le32(header + 4);
    const std::int64_t body = at + 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !read(body, fmt, sizeof fmt)) break;
      const std::uint16_t tag = Le16(fmt);
      // 1 is PCM; 0xFFFE (extensible) carries the same samples.
      if ((tag != 1 && tag != 0xFFFE) || Le16(fmt + 2) != 2 || Le32(fmt + 4) != 44100 || Le16(fmt + 14) != 16) {
        error = "the WAVE file is not 16-bit stereo PCM at 44.1 kHz";
        return std::nullopt;
      }
      formatSeen = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!formatSeen) break;
      WaveData data;
      data.offset = body;
      // Some writers leave the size 0 or too large while they stream: the rest of the file then.
      data.size = size == 0 || body + size > fileSize ? fileSize - body : size;
      return data;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  error = "the WAVE file has no sound in it";
  return std::nullopt;
}

}  // namespace kv::playback
