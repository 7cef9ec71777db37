/*
 * Keeps a process-wide ring of recent shuffle picks and chooses new picks that avoid the recent
 * ones.
 */
#include "player/playback/shuffle_history.h"

namespace kv::playback {

int ShuffleHistory::Recorded(int back) const {
  // Zero when back is negative, beyond the picks made, or already overwritten in the 256-slot
  // ring.
  if (back < 0 || static_cast<uint32_t>(back) >= counter_ || back >= 256) return 0;
  return ring_[(counter_ - 1 - static_cast<uint32_t>(back)) % 256];
}

void ShuffleHistory::Record(int pick) {
  ring_[counter_ % 256] = static_cast<uint8_t>(pick);
  ++counter_;
}

int ShuffleHistory::Pick(int count, RandomSource& random) {
  int pick = 1;
  if (count <= 1) {
    pick = 1;
  } else if (count == 2) {
    pick = Recorded(0) == 2 ? 1 : 2;  // the two alternate
  } else {
    // Reject the last count - 2 picks; give up after kMaxTries and take the last candidate.
    const int window = count - 2 < 256 ? count - 2 : 256;
    // With 5 entries the window is 3, so a pick among the last three is drawn again.
    for (int attempt = 0; attempt < kMaxTries; ++attempt) {
      pick = static_cast<int>(random.Next() % static_cast<uint32_t>(count)) + 1;
      bool recent = false;
      for (int back = 0; back < window && !recent; ++back) recent = Recorded(back) == pick;
      if (!recent) break;
    }
  }
  Record(pick);
  return pick - 1;
}

}  // namespace kv::playback
