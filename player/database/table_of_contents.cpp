/*
 * Checks and derives status items for a table of contents, and parses the comma-separated "toc:"
 * text. ParseTocText splits and range-checks the numbers, builds the table, then passes it to
 * CheckTableOfContents, which adds the hand-given limits (1 to 99 tracks, lead-out under 100
 * minutes) to the ordering rules IsValid also tests. Track numbers are 1-based throughout, and
 * lengths are computed in 64 bits before narrowing.
 */
#include "player/database/table_of_contents.h"

#include <charconv>

namespace kv::db {

namespace {
// A lead-out equal to or above this is rejected by CheckTableOfContents.
constexpr std::int32_t kMaxFrames = 100 * kFramesPerMinute;
}  // namespace

bool TableOfContents::IsAudioTrack(int track) const {
  if (track < 1 || track > TrackCount()) return false;
  // Empty flags mean the kind is not known, and every existing track then counts as audio.
  return trackIsAudio.empty() || trackIsAudio[static_cast<std::size_t>(track - 1)];
}

bool TableOfContents::IsValid() const {
  // The flags must be absent or exactly one per track.
  if (!trackIsAudio.empty() && trackIsAudio.size() != trackOffsets.size()) return false;
  // Starting at -1 lets a first offset of 0 pass while still requiring strictly ascending starts.
  std::int32_t previous = -1;
  for (std::int32_t start : trackOffsets) {
    if (start < 0 || start <= previous) return false;
    previous = start;
  }
  // A table with no tracks counts as valid whatever its lead-out.
  return trackOffsets.empty() || leadOut > trackOffsets.back();
}

std::optional<Msf> TableOfContents::TrackStart(int track) const {
  if (track < 1 || track > TrackCount()) return std::nullopt;
  return Msf::FromFrames(trackOffsets[static_cast<std::size_t>(track - 1)]);
}

std::optional<Msf> TableOfContents::TrackLength(int track) const {
  if (track < 1 || track > TrackCount()) return std::nullopt;
  const std::int64_t start = trackOffsets[static_cast<std::size_t>(track - 1)];
  // Offsets {150, 20000} with lead-out 30000: track 1 spans 20000 - 150 = 19850 frames; track 2,
  // the last, ends at 29999 and spans 9849.
  const std::int64_t end = track < TrackCount() ? trackOffsets[static_cast<std::size_t>(track)] : std::int64_t{leadOut} - 1;
  return Msf::FromFrames(static_cast<std::int32_t>(end - start));
}

Msf TableOfContents::DiscLength() const {
  if (trackOffsets.empty()) return Msf{};
  // Same example: 30000 - 150 - 1 = 29849 frames.
  return Msf::FromFrames(static_cast<std::int32_t>(std::int64_t{leadOut} - trackOffsets.front() - 1));
}

int TableOfContents::TrackAt(std::int32_t absoluteFrame) const {
  int track = 0;
  for (int i = 0; i < TrackCount(); ++i)
    if (i == 0 || trackOffsets[static_cast<std::size_t>(i)] <= absoluteFrame) track = i + 1;
  return track;
}

// Returns the message of the first rule that fails, in the order tested here.
std::string CheckTableOfContents(const TableOfContents& toc) {
  if (toc.trackOffsets.empty() || toc.trackOffsets.size() > 99) return "a disc has 1 to 99 tracks";
  std::int32_t previous = -1;
  for (std::int32_t offset : toc.trackOffsets) {
    if (offset < 0) return "track offsets can't be negative";
    if (offset <= previous) return "track offsets must ascend";
    previous = offset;
  }
  if (toc.leadOut <= previous) return "the lead-out must come after the last track";
  if (toc.leadOut >= kMaxFrames) return "the lead-out must lie below 100 minutes";
  return {};
}

std::optional<TableOfContents> ParseTocText(std::string_view text, std::string& error) {
  std::vector<std::int64_t> numbers;
  while (true) {
    const std::size_t comma = text.find(',');
    std::string_view word = text.substr(0, comma);
    std::int64_t value = 0;
    // from_chars accepts no leading blank or '+', and the end check rejects a tail such as "12a";
    // an empty word from ",," or a trailing comma fails too.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
      error = "'" + std::string(word) + "' is not a number";
      return std::nullopt;
    }
    // from_chars accepts a minus sign, so negatives are caught here.
    if (value < 0 || value > INT32_MAX) {
      error = "'" + std::string(word) + "' is out of range";
      return std::nullopt;
    }
    numbers.push_back(value);
    // More than 99 tracks plus N and the lead-out can never pass, so parsing stops early.
    if (numbers.size() > 200) {
      error = "too many numbers";
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // "2,150,20000,30000" gives four numbers; N = 2 equals 4 - 2, so the offsets are {150, 20000}
  // and the lead-out is 30000.
  if (numbers.size() < 3 || numbers[0] != static_cast<std::int64_t>(numbers.size()) - 2) {
    error = "expected N, then N track offsets, then the lead-out";
    return std::nullopt;
  }
  TableOfContents toc;
  // The narrowing is exact because every value was checked against INT32_MAX.
  for (std::size_t i = 1; i + 1 < numbers.size(); ++i) toc.trackOffsets.push_back(static_cast<std::int32_t>(numbers[i]));
  toc.leadOut = static_cast<std::int32_t>(numbers.back());
  error = CheckTableOfContents(toc);
  if (!error.empty()) return std::nullopt;
  return toc;
}

}  // namespace kv::db
