#pragma once
// Reads back the WAV files the sink writes (tests only): checks the header, returns the samples.

#include <cstdint>
#include <optional>
#include <string>

namespace kv::playback::fakes {

// The data bytes of a 44.1 kHz 16-bit stereo PCM WAV file written by the WAV sink; nullopt when
// the header is not exactly that or the sizes disagree with the file.
std::optional<std::string> ReadCdWav(const std::string& bytes);

}  // namespace kv::playback::fakes
