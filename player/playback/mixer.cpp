#include "player/playback/mixer.h"

#include <algorithm>

#include "player/playback/software_gain.h"

namespace kv::playback {

uint32_t MixerValueForLevel(int level) {
  level = std::clamp(level, 0, 100);
  return static_cast<uint32_t>(level) * 65535u / 100u;
}

int Mixer::SetValue(int64_t value, int line) {
  if (cached_ && cached_->value == value && cached_->line == line) return kMixerOk;
  const uint32_t clamped = static_cast<uint32_t>(std::clamp<int64_t>(value, 0, 65535));
  int result = backend_->Write(clamped, line);
  // The device was found and has a volume control: the value counts as applied even when the
  // write itself failed, as the cache has always behaved.
  if (result == kMixerOk) cached_ = Applied{value, line};
  return result;
}

void Mixer::SetBackend(MixerBackend& backend) {
  backend_ = &backend;
  cached_.reset();
}

namespace {

class SoftwareGainMixer final : public MixerBackend {
 public:
  explicit SoftwareGainMixer(SoftwareGain& gain) : gain_(gain) {}
  int Write(uint32_t value, int) override {
    gain_.Set(value);
    return kMixerOk;
  }

 private:
  SoftwareGain& gain_;
};

}  // namespace

std::unique_ptr<MixerBackend> MakeSoftwareGainMixer(SoftwareGain& gain) {
  return std::make_unique<SoftwareGainMixer>(gain);
}

}  // namespace kv::playback
