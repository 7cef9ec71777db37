/*
 * Checks that a buffer is a canonical 44-byte-header WAV of CD audio and returns the sample bytes
 * after the header, or nullopt when any field or size differs.
 */
#include "tests/playback/wav_reader.h"

#include <cstring>

namespace kv::playback::fakes {
namespace {

// Builds the value from the highest byte down, which reads four bytes as little-endian.
uint32_t Le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

std::optional<std::string> ReadCdWav(const std::string& b) {
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
      b.compare(36, 4, "data") != 0)
    return std::nullopt;
  // The fmt fields: chunk size 16, PCM format 1, two channels, 44100 Hz, a byte rate of 44100*4 =
  // 176400, a block of 4 bytes and 16 bits per sample.
  if (Le32(b, 16) != 16 || Le16(b, 20) != 1 || Le16(b, 22) != 2 || Le32(b, 24) != 44100 ||
      Le32(b, 28) != 176400 || Le16(b, 32) != 4 || Le16(b, 34) != 16)
    return std::nullopt;
  uint32_t data = Le32(b, 40);
  // The RIFF size must be the 36 header bytes after it plus the data, and the file must end
  // exactly where the data ends.
  if (Le32(b, 4) != 36 + data || b.size() != 44 + static_cast<size_t>(data)) return std::nullopt;
  return b.substr(44);
}

}  // namespace kv::playback::fakes
