#include <gtest/gtest.h>

#include <random>

#include "player/playback/shuffle_history.h"
#include "tests/playback/engine_fixture.h"

namespace kv::playback {
namespace {

struct Mersenne final : RandomSource {
  explicit Mersenne(uint32_t seed) : engine(seed) {}
  uint32_t Next() override { return engine() & 0x7FFF; }  // the range of the C library's rand()
  std::mt19937 engine;
};

TEST(ShuffleHistoryTest, OneAndTwoEntries) {
  ShuffleHistory history;
  fakes::Random random;
  EXPECT_EQ(history.Pick(1, random), 0);
  std::vector<int> picks;
  for (int i = 0; i < 6; ++i) picks.push_back(history.Pick(2, random));
  // The last pick was entry 1 of 1, so two entries start with the second one and alternate.
  EXPECT_EQ(picks, (std::vector<int>{1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(random.next, 0u);  // no random number is needed for one or two entries
}

TEST(ShuffleHistoryTest, NoEntryComesBackWithinCountMinusTwoPicks) {
  for (int count : {3, 5, 12}) {
    ShuffleHistory history;
    Mersenne random(static_cast<uint32_t>(count));
    std::vector<int> picks;
    for (int i = 0; i < 600; ++i) picks.push_back(history.Pick(count, random));
    for (size_t i = 0; i < picks.size(); ++i) {
      ASSERT_GE(picks[i], 0);
      ASSERT_LT(picks[i], count);
      for (size_t back = 1; back <= static_cast<size_t>(count - 2) && back <= i; ++back)
        ASSERT_NE(picks[i], picks[i - back]) << "count " << count << " pick " << i;
    }
  }
}

TEST(ShuffleHistoryTest, GivesUpAfter500TriesWithTheLastCandidate) {
  ShuffleHistory history;
  fakes::Random random;
  random.queued = {2};  // candidate 3
  EXPECT_EQ(history.Pick(3, random), 2);
  random.queued.assign(ShuffleHistory::kMaxTries, 2);  // always candidate 3, which was just picked
  random.next = 1000;
  EXPECT_EQ(history.Pick(3, random), 2);
  EXPECT_TRUE(random.queued.empty());
  EXPECT_EQ(random.next, 1000u);  // exactly 500 tries, no more
}

TEST(ShuffleHistoryTest, TheRingKeeps256Picks) {
  ShuffleHistory history;
  fakes::Random random;
  for (int i = 0; i < 300; ++i) history.Pick(2, random);  // 2, 1, 2, 1, ...
  EXPECT_EQ(history.PickCount(), 300u);
  EXPECT_EQ(history.Recorded(0), 1);    // pick 299
  EXPECT_EQ(history.Recorded(255), 2);  // pick 44
  EXPECT_EQ(history.Recorded(256), 0);  // overwritten
}

}  // namespace
}  // namespace kv::playback
