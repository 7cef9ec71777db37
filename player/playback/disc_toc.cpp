/*
 * Checks and reads a table of track start frames and a lead-out: whether it is valid, each track's
 * start and length as Msf, the disc length, which track holds a frame, and an identity sum. The
 * accessors index trackStarts directly, so the track bounds checks in TrackStart and TrackLength
 * are what keep 1-based numbers in range.
 */
#include "player/playback/disc_toc.h"

namespace kv::playback {

bool DiscToc::IsValid() const {
  if (trackStarts.size() != trackIsAudio.size()) return false;
  int previous = -1;
  for (int start : trackStarts) {
    if (start < 0 || start <= previous) return false;
    previous = start;
  }
  return trackStarts.empty() || leadOut > trackStarts.back();
}

std::optional<Msf> DiscToc::TrackStart(int track) const {
  if (track < 1 || track > TrackCount()) return std::nullopt;
  return Msf::FromFrames(trackStarts[track - 1]);
}

std::optional<Msf> DiscToc::TrackLength(int track) const {
  if (track < 1 || track > TrackCount()) return std::nullopt;
  int start = trackStarts[track - 1];
  // Example: starts 150 and 20000 with lead-out 30000 give track 1 a length of 19850 frames and
  // track 2 a length of 9999.
  int length = track < TrackCount() ? trackStarts[track] - start : leadOut - start - 1;
  return Msf::FromFrames(length);
}

Msf DiscToc::DiscLength() const {
  if (trackStarts.empty()) return Msf{};
  return Msf::FromFrames(leadOut - trackStarts.front() - 1);
}

int DiscToc::TrackAt(int absoluteFrame) const {
  int track = 0;
  for (int i = 0; i < TrackCount(); ++i)
    if (i == 0 || trackStarts[i] <= absoluteFrame) track = i + 1;
  return track;
}

uint32_t DiscToc::MediaIdentity() const {
  if (trackStarts.empty()) return 0;
  uint32_t sum = 0;
  for (int start : trackStarts) {
    Msf m = Msf::FromFrames(start);
    sum += (static_cast<uint32_t>(m.minute) << 16) | (static_cast<uint32_t>(m.second) << 8) |
           static_cast<uint32_t>(m.frame);
  }
  if (TrackCount() < 3) {
    sum += static_cast<uint32_t>(trackStarts.front() % kFramesPerSecond);
    sum += static_cast<uint32_t>(leadOut - trackStarts.front());
  }
  return sum;
}

std::string MediaIdentityText(const DiscToc& toc) { return std::to_string(toc.MediaIdentity()); }

}  // namespace kv::playback
