#pragma once
// A disc's table of contents and the status items derived from it the way the player has always
// seen them: a track's start is its absolute address (lead-in included); a track's length is the
// next track's start minus its own, except the last, which is one frame less than lead-out minus
// start; the disc length is lead-out minus the first track's start minus one frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/playback/cd_types.h"

namespace kv::playback {

struct DiscToc {
  std::vector<int> trackStarts;   // absolute frames of tracks 1..n, ascending
  std::vector<bool> trackIsAudio; // same size as trackStarts
  int leadOut = 0;                // absolute frames

  int TrackCount() const { return static_cast<int>(trackStarts.size()); }
  // A table is usable when its starts ascend and end before the lead-out.
  bool IsValid() const;

  // Status items; track is 1-based; nullopt when the track does not exist.
  std::optional<Msf> TrackStart(int track) const;
  std::optional<Msf> TrackLength(int track) const;
  Msf DiscLength() const;
  // 1-based number of the track holding an absolute frame (the last track for frames past it;
  // 0 when the disc has no tracks).
  int TrackAt(int absoluteFrame) const;

  // The media identity number: the sum over all tracks of (minute << 16 | second << 8 | frame)
  // of each start; with fewer than 3 tracks the first track's frame part and the lead-out minus
  // the first start (in frames) are added. 0 for a disc without tracks.
  uint32_t MediaIdentity() const;
};

// The media identity as the device reports it: decimal text.
std::string MediaIdentityText(const DiscToc& toc);

}  // namespace kv::playback
