#pragma once
// Where the sound of a RIFF/WAVE file lies: the "data" chunk, found by walking the chunks after a
// "fmt " chunk that says 16-bit stereo PCM at 44.1 kHz (the only sound a CD sector holds).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kv::playback {

struct WaveData {
  std::int64_t offset = 0;  // of the first sample byte in the file
  std::int64_t size = 0;    // bytes of samples (never past the end of the file)
};

// Reads `count` bytes at `offset` into `out`; false when the file has fewer.
using ReadAt = std::function<bool(std::int64_t offset, void* out, std::size_t count)>;

// The sound of a file of `fileSize` bytes; nullopt with `error` when it is no WAVE file or holds
// another kind of sound.
std::optional<WaveData> FindWaveData(const ReadAt& read, std::int64_t fileSize, std::string& error);

}  // namespace kv::playback
