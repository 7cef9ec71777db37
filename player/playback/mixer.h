#pragma once
// The device side of the volume: a value 0..65535 written to one mixer line chosen by
// "lineVolume" (0 speakers, 1 CD, 2 digital, 3 auxiliary, 4 line in; anything else CD), with the
// cache of the last value and line written. Back-ends: ALSA simple-mixer elements, and a software
// gain on the stream when the drive plays digitally. Used from the player's thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::playback {

class SoftwareGain;

// Results of writing a mixer value.
constexpr int kMixerOk = 0;
constexpr int kMixerCannotOpen = -2;
constexpr int kMixerLineNotFound = -3;
constexpr int kMixerNoVolumeControl = -4;

class MixerBackend {
 public:
  virtual ~MixerBackend() = default;
  // Writes `value` (0..65535) to `line`; one of the results above.
  virtual int Write(uint32_t value, int line) = 0;
};

// The mixer value of a volume level 0..100: level x 65535 / 100 (so 100 is 65535, 50 is 32767).
uint32_t MixerValueForLevel(int level);

class Mixer {
 public:
  explicit Mixer(MixerBackend& backend) : backend_(&backend) {}

  // Writes `value` to `line` unless they are the last ones written (then 0 at once). The value is
  // clamped to 0..65535. A line that is missing or has no volume control leaves the cache alone,
  // so the next change tries again.
  int SetValue(int64_t value, int line);
  int ApplyLevel(int level, int line) { return SetValue(MixerValueForLevel(level), line); }

  // Another back-end (the drive changed between analog and digital play); the cache is forgotten.
  void SetBackend(MixerBackend& backend);
  void Forget() { cached_.reset(); }
  struct Applied {
    int64_t value;
    int line;
  };
  std::optional<Applied> LastApplied() const { return cached_; }

 private:
  MixerBackend* backend_;
  std::optional<Applied> cached_;
};

// The ALSA simple-mixer element names tried, in order, for a "lineVolume" choice.
std::vector<std::string> AlsaElementsForLine(int line);

// ALSA's mixer of `card` ("default"); each write opens and closes it, as a mixer that may come and
// go (a USB card) needs.
std::unique_ptr<MixerBackend> MakeAlsaMixer(const std::string& card = "default");

// The software gain of digital playback; every line is the stream, so every write succeeds.
std::unique_ptr<MixerBackend> MakeSoftwareGainMixer(SoftwareGain& gain);

}  // namespace kv::playback
