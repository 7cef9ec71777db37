// CPU time of one engine tick: a 12-track disc playing on the simulated drive, the drive's clock
// moved 100 ms before each tick, as the player's timer does.

#include <benchmark/benchmark.h>

#include "player/playback/engine_defaults.h"
#include "player/playback/player_engine.h"
#include "player/playback/simulated_drive.h"

namespace {

using namespace kv::playback;

// Refresh passes its inputs through DoNotOptimize, so the engine's call to it cannot be optimised
// away, yet it draws nothing.
struct QuietView final : PlayerView {
  void Refresh(const DisplayState& s, unsigned parts) override { benchmark::DoNotOptimize(s.timeSeconds + parts); }
  bool IsCompact() const override { return false; }
};

// Declines every question and aborts every retry prompt, so nothing can block a tick.
struct NoPrompts final : kv::platform::Prompter {
  bool Ask(int, const std::string&) override { return false; }
  void Inform(int, const std::string&) override {}
  void Error(int, const std::string&) override {}
  Choice AskRetryIgnoreAbort(int, const std::string&) override { return Choice::Abort; }
};

// Twelve audio tracks of 240 s at 75 frames per second: 18000 frames each, the first at frame 150
// and the lead-out at 150 + 216000 = 216150.
void BM_EngineTick(benchmark::State& state, PlayMode mode) {
  TableOfContents toc;
  for (int i = 0; i < 12; ++i) {
    toc.trackOffsets.push_back(150 + i * 240 * 75);
    toc.trackIsAudio.push_back(true);
  }
  toc.leadOut = 150 + 12 * 240 * 75;
  // The engine takes ownership of the drive in OpenDevice. The raw pointer is kept so the
  // benchmark can still move the drive's clock.
  auto owned = std::make_unique<SimulatedDrive>();
  SimulatedDrive* drive = owned.get();
  drive->Insert(toc);
  QuietView view;
  NoPrompts prompter;
  NoDatabase store;
  NoCddb cddb;
  SeededRandom random(1);
  ShuffleHistory shuffle;
  EngineSettings settings;
  // Automatic CDDB lookups are turned off.
  settings.cddbAutoConnect = 0;
  PlayerEngine engine(settings, {view, prompter, store, cddb, random, shuffle, nullptr, nullptr, nullptr});
  engine.OpenDevice(std::move(owned));
  engine.StartUp();
  engine.SetPlayMode(mode);
  for (auto _ : state) {
    // Each tick sees 100 ms of simulated playback.
    drive->AdvanceMilliseconds(100);
    engine.Tick();
    if (!engine.Playing()) {  // the disc ended: start it again
      // Restarting from the first entry keeps every timed tick a playing tick.
      engine.GoToEntry(0);
      engine.Play();
    }
  }
}

// The same benchmark runs in continuous and in shuffle play.
BENCHMARK_CAPTURE(BM_EngineTick, continuous, PlayMode::Continuous);
BENCHMARK_CAPTURE(BM_EngineTick, shuffle, PlayMode::Shuffle);

}  // namespace

BENCHMARK_MAIN();
