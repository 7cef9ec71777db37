#pragma once
// A database file for the suites that compare a rewrite with its definition: saved, saved-again,
// deleted and clashing discs, records in other forms and, when asked, a damaged end.

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "tests/database/db_fixture.h"

namespace kv::db::testing {

// The first bytes of a record, as an append that was cut short leaves them.
inline std::string CutRecord() {
  CDisqueObject d;
  d.CddbId = 0x777;
  d.Title = "interrupted";
  return EncodeDiscRecord(d).substr(0, 9);
}

// A database of saved, saved-again, deleted and clashing discs, with records in other forms, one
// record longer than the pack reads at a time and, when asked, a record cut short at the end.
inline std::string GeneratedDatabase(std::mt19937& rng, bool damagedEnd) {
  std::string bytes = DatabaseHeader();
  std::vector<std::pair<std::size_t, std::size_t>> records;  // where each record lies
  auto add = [&](CDisqueObject& d) {
    records.emplace_back(bytes.size(), 0);
    bytes += EncodeDiscRecord(d);
    records.back().second = bytes.size() - records.back().first;
  };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int n = 0; n < 900; ++n) {
    CDisqueObject d;
    const int tracks = 1 + pick(15), seed = pick(400);  // in this order whatever the compiler
    MakeCompleteDisc(d, tracks, seed);
    d.CddbId = pick(3) == 0 ? 0 : 0x1000 + pick(300);   // some without a CDDB id; clashes
    d.InternalId = pick(10) == 0 ? 0 : 0x2000 + pick(350);
    if (d.CddbId == 0 && d.InternalId == 0) d.InternalId = 0x2000;
    d.Title = "disc " + std::to_string(n);
    d.Artist = pick(2) ? "Artist" : "";
    for (auto& t : d.Tracks) t.Title = std::string(static_cast<std::size_t>(pick(40)), 't');
    const int kind = pick(40);
    if (kind == 0) d.CddbId = d.InternalId = 0;  // dead
    if (kind == 1) d.Tracks.assign(400, CTrackObject{});  // many tracks
    if (kind == 1)
      for (auto& t : d.Tracks) t.Title = std::string(3000, 'L');  // longer than a read chunk
    add(d);
    if (kind == 2) {
      // The artist again in the wide form: the pack writes it in the writer's form.
      std::string& last = bytes;
      const std::size_t at = last.find(std::string("\x06" "Artist"), records.back().first);
      if (at != std::string::npos && at < records.back().first + records.back().second) {
        last.replace(at, 7, std::string("\xFF\xFE\xFF\x06" "A\0r\0t\0i\0s\0t\0", 16));
        records.back().second += 16 - 7;
      }
    }
  }
  // Every record of some discs marked dead in place, as a deletion does.
  for (int k = 0; k < 20; ++k) {
    const auto [at, length] = records[static_cast<std::size_t>(pick(static_cast<int>(records.size())))];
    MemorySource source(std::string_view(bytes).substr(at));
    ArchiveReader ar(source);
    CDisqueObject d;
    if (!d.Load(ar)) continue;
    d.CddbId = d.InternalId = 0;
    const std::string dead = EncodeDiscRecord(d);
    if (dead.size() == length) bytes.replace(at, length, dead);
  }
  if (damagedEnd) bytes += CutRecord();
  return bytes;
}

}  // namespace kv::db::testing
