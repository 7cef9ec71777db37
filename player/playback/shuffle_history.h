#pragma once
// The shuffle picks of the whole program: a ring of the last 256 picks (1-based) shared by all
// discs, and the pick rule that keeps an entry from coming back within n - 2 picks.
// Player's thread only.

#include <array>
#include <cstdint>

#include "player/playback/engine_services.h"

namespace kv::playback {

class ShuffleHistory {
 public:
  // A 0-based entry index out of `count` entries (count >= 1), recorded in the ring.
  int Pick(int count, RandomSource& random);
  // The pick recorded `back` picks ago (0 = newest), 1-based; 0 when there was none.
  int Recorded(int back) const;
  uint32_t PickCount() const { return counter_; }

  static constexpr int kMaxTries = 500;

 private:
  void Record(int pick);
  std::array<uint8_t, 256> ring_{};
  uint32_t counter_ = 0;  // picks made so far; the newest sits at (counter_ - 1) mod 256
};

}  // namespace kv::playback
