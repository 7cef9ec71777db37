#pragma once
// Writes a realistic disc database for the benchmarks: texts of everyday lengths, 8 to 20 tracks
// with titles, some discs saved again (superseded records) and some deleted (dead records), and
// the index file as the player would have saved it.

#include <cstdint>
#include <filesystem>

namespace kv::bench {

struct GeneratedDatabase {
  std::uint64_t records = 0;   // records in the file
  std::uint64_t liveDiscs = 0; // index entries
  std::uint64_t bytes = 0;     // size of KVCDPlay.dbd
};

// Writes KVCDPlay.dbd and KVCDPlay.dbi for `discs` discs into `folder` (created). The discs are
// numbered from `first` on; their ids follow from their numbers, so two databases whose numbers
// overlap share those discs (for the import benchmark).
GeneratedDatabase GenerateDatabase(const std::filesystem::path& folder, std::uint64_t discs, std::uint32_t seed = 1,
                                   std::uint64_t first = 1);

}  // namespace kv::bench
