#pragma once
// The engine on a simulated drive with a clock advanced by hand, and fakes for the view, prompter,
// database, CDDB worker, random numbers and disc editor.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "player/playback/player_engine.h"
#include "player/playback/simulated_drive.h"
#include "tests/playback/fake_mixer.h"
#include "tests/support/fake_prompter.h"

namespace kv::playback::fakes {

struct View final : PlayerView {
  void Refresh(const DisplayState& s, unsigned parts) override {
    state = s;
    ++refreshes;
    lastParts = parts;
  }
  bool IsCompact() const override { return compact; }
  DisplayState state;
  int refreshes = 0;
  unsigned lastParts = 0;
  bool compact = false;
};

// The engine's questions are answered No unless a test says otherwise.
struct Prompter final : test::FakePrompter {
  Prompter() { answer = false; }
};

struct Store final : DiscStore {
  bool LoadFromDatabase(db::CDisqueObject& disc) override {
    ++loads;
    auto it = titles.find(disc.CddbId);
    if (it == titles.end()) return false;
    for (size_t i = 0; i < disc.Tracks.size() && i < it->second.size(); ++i) disc.Tracks[i].Title = it->second[i];
    return true;
  }
  bool SaveToDatabase(db::CDisqueObject& disc) override {
    saved.push_back(disc.CddbId);
    return true;
  }
  std::map<int32_t, std::vector<std::string>> titles;  // stored discs: track titles by CddbId
  int loads = 0;
  std::vector<int32_t> saved;
};

// The player's lookup runs from Start until the test says it ended (running = false);
// `othersBusy` stands for lookups of other windows.
struct Cddb final : CddbQueries {
  bool Running() const override { return running; }
  int LookupsInProgress() const override { return (running ? 1 : 0) + (othersBusy ? 1 : 0); }
  bool Start(db::CDisqueObject& disc, const std::string& site, int port) override {
    if (running) return false;
    started.push_back(disc.CddbId);
    lastSite = site + ":" + std::to_string(port);
    running = true;
    return true;
  }
  void Cancel() override { ++cancels; }
  bool running = false;
  bool othersBusy = false;
  std::vector<int32_t> started;
  std::string lastSite;
  int cancels = 0;
};

// Hands out the numbers queued, then counts up.
struct Random final : RandomSource {
  uint32_t Next() override {
    if (queued.empty()) return next++;
    uint32_t v = queued.front();
    queued.pop_front();
    return v;
  }
  std::deque<uint32_t> queued;
  uint32_t next = 0;
};

struct Editor final : DiscEditor {
  bool EditPlayList(db::CDisqueObject& copy) override {
    ++opened;
    if (!ok) return false;
    copy.PlayList = playList;
    return true;
  }
  std::vector<uint32_t> playList;
  bool ok = true;
  int opened = 0;
};

// `count` tracks of `seconds` each, the first at 0:02.00.
inline TableOfContents EvenDisc(int count, int seconds) {
  TableOfContents toc;
  for (int i = 0; i < count; ++i) {
    toc.trackOffsets.push_back(150 + i * seconds * 75);
    toc.trackIsAudio.push_back(true);
  }
  toc.leadOut = 150 + count * seconds * 75;
  return toc;
}

struct EngineFixture : ::testing::Test {
  // Builds the engine with a drive holding `toc` (none when empty) and runs the start-up.
  void Start(const std::optional<TableOfContents>& toc, int requestedTrack = 0) {
    auto owned = std::make_unique<SimulatedDrive>();
    drive = owned.get();
    if (toc) drive->Insert(*toc);
    engine = std::make_unique<PlayerEngine>(
        settings, PlayerEngine::Services{view, prompter, store, cddb, random, shuffle, &editor, &mixer});
    engine->OpenDevice(std::move(owned));
    engine->StartUp(requestedTrack);
  }
  // Runs the 100 ms timer: the drive's clock first, then the tick.
  void RunTicks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      drive->AdvanceMilliseconds(100);
      engine->Tick();
    }
  }
  void RunSeconds(double seconds) { RunTicks(static_cast<int>(seconds * 10 + 0.5)); }
  // The player's lookup ends with `result` and the player collects it.
  void FinishLookup(CddbResult result, const std::string& limitReason = {}) {
    cddb.running = false;
    engine->OnCddbFinished(result, limitReason);
  }
  // Absolute frame of the drive's position.
  int DriveFrame() { return drive->Position() ? drive->Position()->ToFrames() : -1; }
  // Tick until the engine's elapsed time in the current track reaches `seconds` (at most 2 minutes).
  void RunUntilElapsed(int seconds) {
    for (int i = 0; i < 1200 && engine->ElapsedMinutes() * 60 + engine->ElapsedSeconds() < seconds; ++i)
      RunTicks(1);
  }

  EngineSettings settings;
  View view;
  Prompter prompter;
  Store store;
  Cddb cddb;
  Random random;
  ShuffleHistory shuffle;
  Editor editor;
  FakeMixer mixerBackend;
  Mixer mixer{mixerBackend};
  SimulatedDrive* drive = nullptr;
  std::unique_ptr<PlayerEngine> engine;
};

}  // namespace kv::playback::fakes
