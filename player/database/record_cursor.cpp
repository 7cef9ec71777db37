/*
 * Reads records at arbitrary positions through one kChunk buffer, cheapest decoding first: the
 * plain-form parser on the bytes held, then the archive decoder on the buffer, and last
 * RecordReader::ReadAt for records longer than a chunk. Bytes chooses the read size from whether
 * the position follows the buffer. It also sets readFailed_, so each caller stops at a read error
 * instead of trying a larger attempt. Views handed out point into buffer_ or scratch_ and last
 * until the next call.
 */
#include "player/database/record_cursor.h"

#include <algorithm>

#include "player/database/archive.h"

namespace kv::db {

namespace {

// A read after a jump: most records are far shorter.
constexpr std::size_t kJumpRead = 16384;

// Little-endian, assembled unsigned so the shifts cannot overflow before the cast.
std::int32_t Le32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                   std::uint32_t(p[3]) << 24);
}

// Length prefix: one byte; or 0xFF then 16 bits; or 0xFF, 0xFFFF, then 32 bits. E.g. FF 2C 01
// gives 300.
bool TakeText(const unsigned char*& p, const unsigned char* end, std::string_view& out) {
  if (p == end) return false;
  std::size_t n = *p++;
  if (n == 0xFF) {
    if (end - p < 2) return false;
    n = std::size_t(p[0]) | std::size_t(p[1]) << 8;
    p += 2;
    if (n == 0xFFFE) return false;  // wide: the full decoder converts it
    if (n == 0xFFFF) {
      if (end - p < 4) return false;
      n = static_cast<std::uint32_t>(Le32(p));
      p += 4;
    }
  }
  // Checked before the view is taken, so a text cut by the read's end fails instead of running
  // past end.
  if (static_cast<std::size_t>(end - p) < n) return false;
  out = std::string_view(reinterpret_cast<const char*>(p), n);
  p += n;
  return true;
}

}  // namespace

void ViewDisc(const CDisqueObject& disc, RecordTexts& out, std::vector<TrackView>& tracks) {
  out = RecordTexts{disc.Title,        disc.Artist, disc.Copyright,  disc.Category,   disc.Year,
                    disc.ExtendedData, disc.CddbId, disc.InternalId, disc.DiscLength, disc.TrackCount(),
                    false};
  tracks.clear();
  for (const CTrackObject& t : disc.Tracks)
    tracks.push_back(TrackView{t.LengthSeconds, t.Title, t.ExtendedData, t.StartMin, t.StartSec, t.StartFrame,
                               t.LengthMin, t.LengthSec, t.LengthFrame});
}

bool ParseLeadingTexts(std::string_view bytes, RecordTexts& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  if (!TakeText(p, end, out.Title) || !TakeText(p, end, out.Artist) || !TakeText(p, end, out.Copyright) ||
      !TakeText(p, end, out.Category) || !TakeText(p, end, out.Year) || !TakeText(p, end, out.ExtendedData))
    return false;
  // The first four of these 16 bytes are skipped unread.
  if (end - p < 16) return false;  // Revision, DiscLength, InternalId, CddbId
  out.DiscLength = Le32(p + 4);
  out.InternalId = Le32(p + 8);
  out.CddbId = Le32(p + 12);
  // Tracks are not parsed here, so TrackCount is 0 and canonical false.
  out.TrackCount = 0;
  out.canonical = false;
  return true;
}

RecordCursor::RecordCursor(RecordReader& reader, FileIo& io)
    : reader_(reader), io_(io), end_(reader.FileSize()), buffer_(new char[kChunk]) {}

std::string_view RecordCursor::Bytes(std::uint64_t position, std::size_t want) {
  readFailed_ = false;
  // Past the end: an empty view with readFailed_ false.
  if (position >= end_) return {};
  // want is clamped to the file, so near the end a shorter buffer that reaches the end is enough.
  want = static_cast<std::size_t>(std::min<std::uint64_t>(want, end_ - position));
  // Served from the buffer; the view runs to the buffer's end, which may be longer than want.
  if (position >= start_ && position + want <= start_ + size_)
    return std::string_view(buffer_.get() + (position - start_), size_ - static_cast<std::size_t>(position - start_));
  // Reading on where the buffer ends (or close by) takes a whole chunk; a jump a small piece.
  const bool onward = position >= start_ && position <= start_ + size_ + kChunk;
  const std::size_t read = static_cast<std::size_t>(
      std::min<std::uint64_t>(std::max(want, onward ? kChunk : kJumpRead), end_ - position));
  // A want over kChunk cannot fit, so an empty view is returned with the buffer unchanged and
  // readFailed_ false.
  if (read > kChunk) return {};
  // The old contents are given up before reading, so after a failed read the buffer holds only
  // what was read.
  start_ = position;
  size_ = 0;
  while (size_ < read) {
    const long got = io_.ReadAt(reader_.Descriptor(), buffer_.get() + size_, read - size_, position + size_);
    if (got < 0) {
      readFailed_ = true;
      break;
    }
    // The file ended early: the short view is returned without readFailed_.
    if (got == 0) break;
    size_ += static_cast<std::size_t>(got);
  }
  return std::string_view(buffer_.get(), size_);
}

bool RecordCursor::LeadingTexts(std::uint64_t position, RecordTexts& out) {
  // The leading texts are short; a text too long for the first bytes is read whole below.
  std::string_view bytes = Bytes(position, 2048);
  if (ParseLeadingTexts(bytes, out)) return true;
  if (readFailed_) return false;
  bytes = Bytes(position, kChunk);
  if (ParseLeadingTexts(bytes, out)) return true;
  // A read error is returned as it is, not turned into a decode attempt.
  if (readFailed_ || !Disc(position, scratch_)) return false;
  out = RecordTexts{scratch_.Title, scratch_.Artist,     scratch_.Copyright,  scratch_.Category, scratch_.Year,
                    scratch_.ExtendedData, scratch_.CddbId, scratch_.InternalId, scratch_.DiscLength,
                    scratch_.TrackCount(), false};
  return true;
}

bool RecordCursor::Loads(std::uint64_t position) {
  RecordTexts plain;
  // A plain parse that succeeds proves the record decodes; otherwise Disc decides, asking for the
  // same 16384 bytes, which the buffer already holds.
  if (ParsePlainRecord(Bytes(position, 16384), plain) != 0) return true;
  return !readFailed_ && Disc(position, scratch_);
}

bool RecordCursor::DiscView(std::uint64_t position, RecordTexts& out, std::vector<TrackView>& tracks) {
  // 16 KiB first, then a whole chunk, unless the first read already covered the rest of the file.
  for (const std::size_t want : {std::size_t(16384), kChunk}) {
    const std::string_view bytes = Bytes(position, want);
    if (readFailed_) return false;
    if (ParsePlainRecord(bytes, out, tracks) != 0) return true;
    // A view reaching the end of the file means a larger read cannot help.
    if (bytes.size() >= end_ - position) break;  // the whole rest was there: not plain, or damaged
  }
  if (readFailed_ || !Disc(position, scratch_)) return false;
  ViewDisc(scratch_, out, tracks);
  return true;
}

bool RecordCursor::Disc(std::uint64_t position, CDisqueObject& disc) {
  // Decoded from the buffer when the record lies in it whole; else by the reader (any length).
  for (const std::size_t want : {std::size_t(16384), kChunk}) {
    const std::string_view bytes = Bytes(position, want);
    if (readFailed_) return false;
    MemorySource source(bytes);
    ArchiveReader ar(source);
    // The decoder reads a MemorySource over the view; a record cut by the view's end fails here
    // and is tried again with more bytes.
    if (disc.Load(ar)) return true;
    if (bytes.size() >= end_ - position) return false;  // damaged: the whole rest was there
  }
  // Last resort for records longer than a chunk: the reader decodes from the file, and its read
  // failure is copied into readFailed_.
  if (reader_.ReadAt(static_cast<std::int64_t>(position), disc)) return true;
  readFailed_ = reader_.ReadFailed();
  return false;
}

}  // namespace kv::db
