/*
 * Derives a disc's identities from its table of contents. ComputeInternalId sums the packed
 * minute, second and frame start addresses of the tracks. FillDiscFromToc builds the track list,
 * then sets the lead-out fields and the CDDB id from it.
 */
#include "player/database/disc_identity.h"

namespace kv::db {

std::uint32_t ComputeInternalId(const TableOfContents& toc) {
  std::uint32_t id = 0;
  for (std::int32_t offset : toc.trackOffsets) {
    const Msf m = Msf::FromFrames(offset);
    // Each address is packed into one word, so a start of 2:03.10 adds 0x02030A; the sum wraps
    // modulo 2^32.
    id += static_cast<std::uint32_t>(m.minute) << 16 | static_cast<std::uint32_t>(m.second) << 8 |
          static_cast<std::uint32_t>(m.frame);
  }
  if (!toc.trackOffsets.empty() && toc.trackOffsets.size() < 3) {
    const std::int32_t first = toc.trackOffsets.front();
    id += static_cast<std::uint32_t>(Msf::FromFrames(first).frame);
    id += static_cast<std::uint32_t>(toc.leadOut) - static_cast<std::uint32_t>(first);
  }
  return id;
}

void FillDiscFromToc(const TableOfContents& toc, CDisqueObject& disc) {
  const int n = toc.TrackCount();
  // assign replaces every existing track; TrackStart and TrackLength are dereferenced without
  // checks, so the table must be valid.
  disc.Tracks.assign(static_cast<std::size_t>(n), CTrackObject{});
  for (int t = 1; t <= n; ++t) {
    CTrackObject& track = disc.Tracks[static_cast<std::size_t>(t - 1)];
    track.SetStart(*toc.TrackStart(t));
    track.SetLength(*toc.TrackLength(t));
  }
  disc.InternalId = static_cast<std::int32_t>(ComputeInternalId(toc));
  if (n == 0) {
    disc.CddbId = 0;
    return;
  }
  disc.DiscLength = toc.DiscLength().Seconds();
  disc.RepairTrackLengths();
  // The lead-out is placed one frame after the end of the last track, and its fields are set
  // before ComputeCddbId runs; DiscLength is then recomputed from them, replacing the table's
  // value.
  disc.LeadOutFrame = disc.Tracks.back().EndFrames() + 1;
  const Msf leadOut = Msf::FromFrames(disc.LeadOutFrame);
  disc.LeadOutMin = leadOut.minute;
  disc.LeadOutSec = leadOut.second;
  disc.ComputeCddbId();
  disc.DiscLength = disc.LeadOutMin * 60 + disc.LeadOutSec;
}

}  // namespace kv::db
