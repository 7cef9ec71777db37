/*
 * Builds report disc records in memory, with no database. DiscSpec holds a disc's fields, and
 * MakeDisc turns it into a CDisqueObject with numbered "Song" tracks. MakeDiscs gathers the
 * results as ReportRecords, and AddGroup appends specs that share one category.
 */
#pragma once
// Disc records for the report suites, made in place (no database).

#include <memory>
#include <string>
#include <vector>

#include "player/database/disque_object.h"
#include "player/report/report_records.h"

namespace kv::report::testing {

struct DiscSpec {
  std::string title, artist, category;
  int seconds = 0;
  int tracks = 0;
};

inline std::unique_ptr<db::CDisqueObject> MakeDisc(const DiscSpec& spec) {
  auto disc = std::make_unique<db::CDisqueObject>();
  disc->Title = spec.title;
  disc->Artist = spec.artist;
  disc->Category = spec.category;
  disc->DiscLength = spec.seconds;
  for (int t = 0; t < spec.tracks; ++t) {
    db::CTrackObject track;
    track.Title = "Song " + std::to_string(t + 1);
    // Track t lasts 180+t seconds and starts at second 2+200t. For example, t=1 is 181 s, shown as
    // 3:01, starting at second 202. StartMin stays 0, so StartSec can exceed 59.
    track.LengthSeconds = 180 + t;
    track.LengthMin = track.LengthSeconds / 60;
    track.LengthSec = track.LengthSeconds % 60;
    track.StartMin = 0;
    track.StartSec = 2 + t * 200;
    disc->Tracks.push_back(track);
  }
  return disc;
}

inline ReportRecords MakeDiscs(const std::vector<DiscSpec>& specs) {
  ReportRecords records;
  for (const DiscSpec& s : specs) records.push_back(MakeDisc(s));
  return records;
}

// `count` discs of category `category`, titled "<category> 1", "<category> 2", ...
inline void AddGroup(std::vector<DiscSpec>& specs, const std::string& category, int count) {
  for (int i = 0; i < count; ++i)
    specs.push_back(DiscSpec{category + " " + std::to_string(i + 1), "Artist", category, 200, 1});
}

}  // namespace kv::report::testing
