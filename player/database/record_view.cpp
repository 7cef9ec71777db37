/*
 * Parses the plain form of a disc record straight from bytes with a bounds-checked little-endian
 * Cursor, taking texts as views. Any shortfall or unexpected marker returns 0, so the caller can
 * fall back to the full decoder. The Cursor also notes whether every length and count uses its
 * shortest encoding, which ParsePlain passes on as canonical. One template gives both entry
 * points: tracks are either collected as TrackViews or only checked and skipped.
 */
#include "player/database/record_view.h"

#include <cstring>

namespace kv::db {

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view bytes)
      : p_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(p_ + bytes.size()), begin_(p_) {}
  bool Skip(std::size_t n) {
    // Every read checks the bytes left first, so a record cut by the view's end fails instead of
    // reading past it.
    if (static_cast<std::size_t>(end_ - p_) < n) return false;
    p_ += n;
    return true;
  }
  bool U16(std::uint16_t& v) {
    if (end_ - p_ < 2) return false;
    v = static_cast<std::uint16_t>(p_[0] | p_[1] << 8);
    p_ += 2;
    return true;
  }
  bool I32(std::int32_t& v) {
    if (end_ - p_ < 4) return false;
    v = static_cast<std::int32_t>(std::uint32_t(p_[0]) | std::uint32_t(p_[1]) << 8 | std::uint32_t(p_[2]) << 16 |
                                  std::uint32_t(p_[3]) << 24);
    p_ += 4;
    return true;
  }
  // Single-byte texts only; the wide form goes to the full decoder.
  bool Text(std::string_view& out) {
    if (p_ == end_) return false;
    std::uint32_t n = *p_++;
    if (n == 0xFF) {
      std::uint16_t w;
      if (!U16(w) || w == 0xFFFE) return false;
      n = w;
      // A 16-bit length under 0xFF could have used one byte, so the record is not in the shortest
      // form, e.g. FF 10 00 for 16.
      if (n < 0xFF) canonical = false;
      if (w == 0xFFFF) {
        std::int32_t d;
        if (!I32(d)) return false;
        n = static_cast<std::uint32_t>(d);
        // Likewise, a 32-bit length under 0xFFFE would fit the 16-bit form.
        if (n < 0xFFFE) canonical = false;
      }
    }
    if (static_cast<std::size_t>(end_ - p_) < n) return false;
    out = std::string_view(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
  }
  bool Count(std::uint32_t& n) {
    std::uint16_t w;
    if (!U16(w)) return false;
    n = w;
    // Counts take 16 bits, with 0xFFFF escaping to 32; a 32-bit count under 0xFFFF is marked not
    // canonical.
    if (w == 0xFFFF) {
      std::int32_t d;
      if (!I32(d)) return false;
      n = static_cast<std::uint32_t>(d);
      if (n < 0xFFFF) canonical = false;
    }
    return true;
  }
  std::size_t Used() const { return static_cast<std::size_t>(p_ - begin_); }
  bool canonical = true;

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  const unsigned char* begin_;
};

// Bytes that must precede the first track exactly; sizeof counts the terminating NUL, hence the -
// 1 where it is used.
constexpr char kTrackClassTag[] = "\xFF\xFF\x02\x00\x0C\x00" "CTrackObject";

// With `trackViews` null the tracks are only checked and skipped (made twice, so the search and
// the walk keep their tight loop).
template <bool kWithTracks>
std::size_t ParsePlain(std::string_view bytes, RecordTexts& out, std::vector<TrackView>* trackViews) {
  Cursor c(bytes);
  std::string_view ignored;
  std::int32_t value;
  if (!c.Text(out.Title) || !c.Text(out.Artist) || !c.Text(out.Copyright) || !c.Text(out.Category) ||
      !c.Text(out.Year) || !c.Text(out.ExtendedData))
    return 0;
  // After the six texts: one 32-bit value read and dropped, three ids, then 12 skipped bytes.
  if (!c.I32(value) || !c.I32(out.DiscLength) || !c.I32(out.InternalId) || !c.I32(out.CddbId) || !c.Skip(12)) return 0;
  if (!c.Text(ignored) || !c.Skip(8)) return 0;  // CddbServer, CddbDate, CddbTime
  std::uint32_t tracks;
  if (!c.Count(tracks)) return 0;
  if constexpr (kWithTracks) {
    trackViews->clear();
    // Never more than the bytes can hold (a track takes at least 32).
    if (tracks <= bytes.size() / 32) trackViews->reserve(tracks);
  }
  for (std::uint32_t t = 0; t < tracks; ++t) {
    if (t == 0) {
      // The first track must carry the full tag, each later one the 16-bit reference 0x8001; any
      // other layout goes to the full decoder.
      const std::size_t at = c.Used();
      if (!c.Skip(sizeof kTrackClassTag - 1) ||
          std::memcmp(bytes.data() + at, kTrackClassTag, sizeof kTrackClassTag - 1) != 0)
        return 0;
    } else {
      std::uint16_t tag;
      if (!c.U16(tag) || tag != 0x8001) return 0;
    }
    if constexpr (kWithTracks) {
      TrackView& v = trackViews->emplace_back();
      if (!c.I32(v.LengthSeconds) || !c.Text(v.Title) || !c.Text(v.ExtendedData) || !c.I32(v.StartMin) ||
          !c.I32(v.StartSec) || !c.I32(v.StartFrame) || !c.I32(v.LengthMin) || !c.I32(v.LengthSec) ||
          !c.I32(v.LengthFrame))
        return 0;
    } else {
      // Skips the same bytes the view form reads: 4 bytes of length, two texts, then 24 bytes for
      // the six 32-bit position fields.
      if (!c.Skip(4) || !c.Text(ignored) || !c.Text(ignored) || !c.Skip(24)) return 0;
    }
  }
  std::uint32_t entries;
  // A trailing count of 4-byte entries is skipped unread; only its bytes need to be present.
  if (!c.Count(entries) || !c.Skip(std::size_t(entries) * 4)) return 0;
  out.TrackCount = static_cast<std::int32_t>(tracks);
  out.canonical = c.canonical;
  // The bytes consumed are the record's length, which a caller can use to step to the next record;
  // a record that parses takes at least its six length bytes, so it never returns 0.
  return c.Used();
}

}  // namespace

std::size_t ParsePlainRecord(std::string_view bytes, RecordTexts& out) { return ParsePlain<false>(bytes, out, nullptr); }

std::size_t ParsePlainRecord(std::string_view bytes, RecordTexts& out, std::vector<TrackView>& tracks) {
  return ParsePlain<true>(bytes, out, &tracks);
}

}  // namespace kv::db
