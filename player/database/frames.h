#pragma once
// Disc positions and lengths: 75 frames to the second, 4500 to the minute; a position in frames is
// minute × 4500 + second × 75 + frame. Msf is the one conversion between the two forms.

#include <cstdint>

namespace kv::db {

constexpr std::int32_t kFramesPerSecond = 75;
constexpr std::int32_t kFramesPerMinute = 4500;

struct Msf {
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t frame = 0;

  // Counted wide, so fields read from a damaged record cannot overflow; the result keeps 32 bits.
  constexpr std::int32_t ToFrames() const {
    return static_cast<std::int32_t>(std::int64_t{minute} * kFramesPerMinute + std::int64_t{second} * kFramesPerSecond +
                                     frame);
  }
  // A negative count is no place on a disc: it gives 0:00.00.
  static constexpr Msf FromFrames(std::int32_t frames) {
    if (frames < 0) frames = 0;
    return Msf{frames / kFramesPerMinute, (frames / kFramesPerSecond) % 60, frames % kFramesPerSecond};
  }
  // Whole seconds, as the records keep them beside the frames (minutes × 60 + seconds).
  constexpr std::int32_t Seconds() const { return minute * 60 + second; }
  bool operator==(const Msf&) const = default;
};

}  // namespace kv::db
