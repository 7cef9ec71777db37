#pragma once
// A fast look at a disc record for the search: when a record lies whole in memory and is written
// in the plain form (single-byte texts, the track class named once and then referred to by 8001,
// no repeats), its texts are taken as views without copying and its tracks are only checked and
// skipped. Anything else is left to the full decoder, so the outcome is always the full decoder's.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv::db {

struct RecordTexts {
  std::string_view Title, Artist, Copyright, Category, Year, ExtendedData;
  std::int32_t CddbId = 0, InternalId = 0;
  std::int32_t DiscLength = 0, TrackCount = 0;
  // True when every length and count uses the form a writer produces, so encoding the decoded
  // record again gives exactly these bytes.
  bool canonical = false;
};

// The length of the plain record at the start of `bytes`, with its texts in `out` (views into
// `bytes`); 0 when the record is not plain, not whole inside `bytes`, or damaged.
std::size_t ParsePlainRecord(std::string_view bytes, RecordTexts& out);

}  // namespace kv::db
