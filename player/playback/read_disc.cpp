#include "player/playback/read_disc.h"

#include <cstdlib>

namespace kv::playback {

void ReadDiscFromDevice(CdDevice& device, bool audioDisc, db::CDisqueObject& disc) {
  disc.Reset();
  if (!audioDisc) return;

  const int n = device.TrackCount().value_or(0);
  if (auto identity = device.MediaIdentity()) {
    // Decimal text; a 32-bit number stored as the signed field it has always been.
    disc.InternalId = static_cast<std::int32_t>(static_cast<uint32_t>(std::strtoul(identity->c_str(), nullptr, 10)));
  }
  if (auto length = device.DiscLength()) disc.DiscLength = length->minute * 60 + length->second;

  for (int t = 1; t <= n; ++t) {
    db::CTrackObject track;
    if (auto length = device.TrackLength(t)) {
      track.LengthMin = length->minute;
      track.LengthSec = length->second;
      track.LengthFrame = length->frame;
      track.LengthSeconds = length->minute * 60 + length->second;
    }
    if (auto start = device.TrackStart(t)) {
      track.StartMin = start->minute;
      track.StartSec = start->second;
      track.StartFrame = start->frame;
    }
    disc.Tracks.push_back(track);
  }

  disc.RepairTrackLengths();
  if (n >= 1) {
    const db::CTrackObject& last = disc.Tracks.back();
    disc.LeadOutFrame = last.EndFrames() + 1;
    const int seconds = disc.LeadOutFrame / kFramesPerSecond;
    disc.LeadOutMin = seconds / 60;
    disc.LeadOutSec = seconds % 60;
    disc.ComputeCddbId();
    disc.DiscLength = disc.LeadOutMin * 60 + disc.LeadOutSec;
  } else {
    disc.CddbId = 0;
  }
}

}  // namespace kv::playback
