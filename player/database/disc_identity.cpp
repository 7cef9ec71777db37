#include "player/database/disc_identity.h"

#include <charconv>

namespace kv::db {

namespace {
constexpr std::int32_t kMaxFrames = 100 * kFramesPerMinute;

struct Msf {
  std::int32_t minute, second, frame;
};
Msf ToMsf(std::int32_t frames) {
  return {frames / kFramesPerMinute, (frames / kFramesPerSecond) % 60, frames % kFramesPerSecond};
}
}  // namespace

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
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
      error = "'" + std::string(word) + "' is not a number";
      return std::nullopt;
    }
    if (value < 0 || value > INT32_MAX) {
      error = "'" + std::string(word) + "' is out of range";
      return std::nullopt;
    }
    numbers.push_back(value);
    if (numbers.size() > 200) {
      error = "too many numbers";
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (numbers.size() < 3 || numbers[0] != static_cast<std::int64_t>(numbers.size()) - 2) {
    error = "expected N, then N track offsets, then the lead-out";
    return std::nullopt;
  }
  TableOfContents toc;
  for (std::size_t i = 1; i + 1 < numbers.size(); ++i) toc.trackOffsets.push_back(static_cast<std::int32_t>(numbers[i]));
  toc.leadOut = static_cast<std::int32_t>(numbers.back());
  error = CheckTableOfContents(toc);
  if (!error.empty()) return std::nullopt;
  return toc;
}

std::uint32_t ComputeInternalId(const TableOfContents& toc) {
  std::uint32_t id = 0;
  for (std::int32_t offset : toc.trackOffsets) {
    const Msf m = ToMsf(offset);
    id += static_cast<std::uint32_t>(m.minute) << 16 | static_cast<std::uint32_t>(m.second) << 8 |
          static_cast<std::uint32_t>(m.frame);
  }
  if (!toc.trackOffsets.empty() && toc.trackOffsets.size() < 3) {
    const std::int32_t first = toc.trackOffsets.front();
    id += static_cast<std::uint32_t>(ToMsf(first).frame);
    id += static_cast<std::uint32_t>(toc.leadOut - first);
  }
  return id;
}

void FillDiscFromToc(const TableOfContents& toc, CDisqueObject& disc) {
  const std::size_t n = toc.trackOffsets.size();
  disc.Tracks.assign(n, CTrackObject{});
  for (std::size_t i = 0; i < n; ++i) {
    CTrackObject& t = disc.Tracks[i];
    const std::int32_t start = toc.trackOffsets[i];
    const std::int32_t length = (i + 1 < n ? toc.trackOffsets[i + 1] : toc.leadOut - 1) - start;
    const Msf s = ToMsf(start);
    const Msf l = ToMsf(length);
    t.StartMin = s.minute;
    t.StartSec = s.second;
    t.StartFrame = s.frame;
    t.LengthMin = l.minute;
    t.LengthSec = l.second;
    t.LengthFrame = l.frame;
    t.LengthSeconds = l.minute * 60 + l.second;
  }
  disc.InternalId = static_cast<std::int32_t>(ComputeInternalId(toc));
  if (n == 0) {
    disc.CddbId = 0;
    return;
  }
  // The driver's disc length: lead-out minus the first track, minus one frame.
  const Msf discLength = ToMsf(toc.leadOut - toc.trackOffsets.front() - 1);
  disc.DiscLength = discLength.minute * 60 + discLength.second;
  if (n > 1 && disc.Tracks[0].LengthSeconds + disc.Tracks[1].LengthSeconds > disc.DiscLength) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      CTrackObject& t = disc.Tracks[i];
      const std::int32_t d = disc.Tracks[i + 1].StartFrames() - t.StartFrames();
      t.LengthMin = d / kFramesPerMinute;
      t.LengthSec = (d / kFramesPerSecond) % 60;
      t.LengthFrame = d % kFramesPerSecond;
      t.LengthSeconds = t.LengthMin * 60 + t.LengthSec;
    }
  }
  const CTrackObject& last = disc.Tracks.back();
  disc.LeadOutFrame = last.StartFrames() + last.LengthMin * kFramesPerMinute + last.LengthSec * kFramesPerSecond +
                      last.LengthFrame + 1;
  const std::int32_t seconds = disc.LeadOutFrame / kFramesPerSecond;
  disc.LeadOutMin = seconds / 60;
  disc.LeadOutSec = seconds % 60;
  disc.ComputeCddbId();
  disc.DiscLength = disc.LeadOutMin * 60 + disc.LeadOutSec;
}

}  // namespace kv::db
