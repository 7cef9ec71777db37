#pragma once
// Stand-ins for the engine's services where the real one is not wired: shuffle numbers from a
// generator seeded once, a database that knows no disc and keeps none, and no CDDB.

#include <cstdint>
#include <random>

#include "player/playback/engine_services.h"

namespace kv::playback {

// Numbers in the range of the C library's rand(), seeded once (by the start-up time).
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(uint32_t seed) : engine_(seed) {}
  uint32_t Next() override { return static_cast<uint32_t>(engine_() & 0x7FFF); }

 private:
  std::minstd_rand engine_;
};

class NoDatabase final : public DiscStore {
 public:
  bool LoadFromDatabase(db::CDisqueObject&) override { return false; }
  bool SaveToDatabase(db::CDisqueObject&) override { return false; }
};

class NoCddb final : public CddbQueries {
 public:
  bool Running() const override { return false; }
  int LookupsInProgress() const override { return 0; }
  bool Start(db::CDisqueObject&, const std::string&, int) override { return false; }
  void Cancel() override {}
};

}  // namespace kv::playback
