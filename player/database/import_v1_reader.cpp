/*
 * Reading and writing of 1.0 records: little-endian int32 values and fixed 81-byte text fields, in
 * the record's field order. ReadV1Record chains ReadFixedText and ReadInt32, and checks the track
 * count against the bytes remaining before it sizes the track list. EncodeV1Record writes the same
 * layout, in the same order, through PutFixedText and PutInt32. V1Header gives the signature
 * padded with zeros.
 */
#include "player/database/import_v1_reader.h"

#include <cstring>

namespace kv::db {

namespace {

bool ReadInt32(ByteSource& source, std::int32_t& v) {
  std::uint8_t b[4];
  if (!source.Read(b, 4)) return false;
  // The low byte comes first. Example: bytes 01 00 00 80 give 0x80000001, which is negative as
  // int32.
  v = static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                std::uint32_t(b[3]) << 24);
  return true;
}

bool ReadFixedText(ByteSource& source, std::string& out) {
  char buffer[kV1TextSize];
  if (!source.Read(buffer, sizeof buffer)) return false;
  // strnlen stops at the first zero byte; a field with no zero yields all 81 bytes as text.
  out.assign(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

void PutInt32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutFixedText(std::string& out, const std::string& text) {
  std::string field(kV1TextSize, '\0');
  // At most 80 bytes are copied, so the last byte of the 81-byte field always stays zero.
  std::memcpy(field.data(), text.data(), std::min(text.size(), kV1TextSize - 1));
  out += field;
}

}  // namespace

bool ReadV1Record(ByteSource& source, CDisqueObject& disc, std::int32_t* lastTrackLength) {
  disc.Reset();
  std::int32_t count = 0;
  if (!ReadFixedText(source, disc.Title) || !ReadFixedText(source, disc.Artist) || !ReadInt32(source, count))
    return false;
  // The tracks and the id must fit in what is left.
  if (count < 0 || static_cast<std::uint64_t>(count) * kV1TrackSize + 4 > source.Remaining()) return false;
  disc.Tracks.resize(static_cast<std::size_t>(count));
  std::int64_t total = 0;
  for (CTrackObject& track : disc.Tracks) {
    if (!ReadInt32(source, track.LengthSeconds) || !ReadFixedText(source, track.Title)) return false;
    total += track.LengthSeconds;
  }
  if (!ReadInt32(source, disc.InternalId)) return false;
  // The sum is kept in 64 bits and then clamped into int32, because track lengths are raw values
  // that may be large or negative.
  disc.DiscLength = static_cast<std::int32_t>(total > INT32_MAX ? INT32_MAX : (total < INT32_MIN ? INT32_MIN : total));
  // The raw value of the last track, whatever the other tracks hold.
  if (lastTrackLength) *lastTrackLength = disc.Tracks.empty() ? 0 : disc.Tracks.back().LengthSeconds;
  return true;
}

std::string EncodeV1Record(const CDisqueObject& disc) {
  std::string out;
  PutFixedText(out, disc.Title);
  PutFixedText(out, disc.Artist);
  PutInt32(out, disc.TrackCount());
  for (const CTrackObject& track : disc.Tracks) {
    PutInt32(out, track.LengthSeconds);
    PutFixedText(out, track.Title);
  }
  PutInt32(out, disc.InternalId);
  return out;
}

std::string V1Header() {
  std::string header(256, '\0');
  // Everything after the 30-byte signature stays zero, up to 256 bytes.
  std::memcpy(header.data(), kV1Signature, kV1SignatureLength);
  return header;
}

}  // namespace kv::db
