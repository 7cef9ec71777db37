#pragma once
// A mixer back-end that records what it is asked to write and answers a chosen result.

#include <utility>
#include <vector>

#include "player/playback/mixer.h"

namespace kv::playback::fakes {

class FakeMixer final : public MixerBackend {
 public:
  int Write(uint32_t value, int line) override {
    writes.emplace_back(value, line);
    return result;
  }
  std::vector<std::pair<uint32_t, int>> writes;
  int result = kMixerOk;
};

}  // namespace kv::playback::fakes
