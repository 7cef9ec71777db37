#pragma once
// A fast look at a disc record for the search: when a record lies whole in memory and is written
// in the plain form (single-byte texts, the track class named once and then referred to by 8001,
// no repeats), its texts are taken as views without copying and its tracks are only checked and
// skipped. Anything else is left to the full decoder, so the outcome is always the full decoder's.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "player/database/frames.h"

namespace kv::db {

struct RecordTexts {
  std::string_view Title, Artist, Copyright, Category, Year, ExtendedData;
  std::int32_t CddbId = 0, InternalId = 0;
  std::int32_t DiscLength = 0, TrackCount = 0;
  // True when every length and count uses the form a writer produces, so encoding the decoded
  // record again gives exactly these bytes.
  bool canonical = false;
};

// A track of a record looked at in place: its fields as stored, its texts viewing the record.
struct TrackView {
  std::int32_t LengthSeconds = 0;
  std::string_view Title, ExtendedData;
  std::int32_t StartMin = 0, StartSec = 0, StartFrame = 0;
  std::int32_t LengthMin = 0, LengthSec = 0, LengthFrame = 0;

  std::int32_t StartFrames() const { return Msf{StartMin, StartSec, StartFrame}.ToFrames(); }
  void SetLength(const Msf& length) {
    LengthMin = length.minute;
    LengthSec = length.second;
    LengthFrame = length.frame;
    LengthSeconds = length.Seconds();
  }
};

// The length of the plain record at the start of `bytes`, with its texts in `out` (views into
// `bytes`); 0 when the record is not plain, not whole inside `bytes`, or damaged.
std::size_t ParsePlainRecord(std::string_view bytes, RecordTexts& out);
// The same, with its tracks in `tracks` (replaced).
std::size_t ParsePlainRecord(std::string_view bytes, RecordTexts& out, std::vector<TrackView>& tracks);

}  // namespace kv::db
