#pragma once
// The volume of digital playback: the mixer value 0..65535 applied to the samples. 65535 (level
// 100) leaves the samples untouched, so a recording at full volume is the disc's audio bit for bit.
// Set from the player's thread, applied on the audio thread.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kv::playback {

class SoftwareGain {
 public:
  static constexpr uint32_t kUnity = 65535;
  void Set(uint32_t value) { value_ = value > kUnity ? kUnity : value; }
  uint32_t Get() const { return value_.load(); }
  // Scales `count` interleaved samples in place.
  void Apply(int16_t* samples, size_t count) const {
    const int64_t v = value_.load();
    if (v == kUnity) return;
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] * v / kUnity);
  }

 private:
  std::atomic<uint32_t> value_{kUnity};
};

}  // namespace kv::playback
