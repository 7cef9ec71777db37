// The long-operation helpers: RunAndWait returns when its worker ends, however long its tick.

#include <gtest/gtest.h>

#include <atomic>

#include "platform/worker.h"

namespace kv::platform {
namespace {

TEST(RunAndWait, ReturnsWhenTheWorkerEndsNotAtTheNextTick) {
  // With an hour between ticks, a wait that polled would hold the test until the suite's time-out.
  int ticks = 0;
  WorkerBlock block;
  RunAndWait(block, [](WorkerBlock& b) { b.result = 7; }, [&](const WorkerBlock&) { ++ticks; }, 3600 * 1000);
  EXPECT_EQ(block.result.load(), 7);
  EXPECT_TRUE(block.done.load());
  EXPECT_EQ(ticks, 1) << "only the last one, after the worker ended";
}

TEST(RunAndWait, TicksWhileTheWorkerRuns) {
  // The worker runs until it has seen three ticks.
  std::atomic<int> ticks{0};
  WorkerBlock block;
  RunAndWait(
      block, [&](WorkerBlock& b) {
        while (ticks.load() < 3) std::this_thread::yield();
        b.progress = ticks.load();
      },
      [&](const WorkerBlock&) { ticks.fetch_add(1); }, 1);
  EXPECT_GE(block.progress.load(), 3);
  EXPECT_GT(ticks.load(), block.progress.load()) << "and once more at the end";
}

}  // namespace
}  // namespace kv::platform
