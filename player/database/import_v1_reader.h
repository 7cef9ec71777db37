#pragma once
// Records of the version 1.0 database: a 256-byte header whose first 30 bytes are
// "Corvane KV-CDPlay 1.0 database", then records back to back until the end of the file, each:
// title (81 bytes, zero-terminated), artist (81 bytes), track count n (int32), n tracks of 85 bytes
// (length in seconds as int32, title of 81 bytes), internal id (int32). Little-endian integers.
//
// Bounded: a count that is negative or larger than the bytes left fails the record before anything
// is allocated.

#include <cstdint>

#include "player/database/byte_source.h"
#include "player/database/disque_object.h"

namespace kv::db {

inline constexpr const char* kV1Signature = "Corvane KV-CDPlay 1.0 database";
inline constexpr std::size_t kV1SignatureLength = 30;
inline constexpr std::size_t kV1TextSize = 81;
inline constexpr std::size_t kV1TrackSize = 4 + kV1TextSize;

// Reads one record at the source's position into `disc` (Reset first): Title, Artist, one track
// per entry (LengthSeconds and Title), InternalId and DiscLength = the sum of the track lengths.
// `lastTrackLength` receives the length value of the record's last track (0 without tracks).
// False when the record is cut short or its count is impossible.
bool ReadV1Record(ByteSource& source, CDisqueObject& disc, std::int32_t* lastTrackLength = nullptr);

// The bytes of one record (tests, benchmarks); texts longer than 80 bytes are cut.
std::string EncodeV1Record(const CDisqueObject& disc);
// The 256-byte header.
std::string V1Header();

}  // namespace kv::db
