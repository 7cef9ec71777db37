/*
 * Moves a track's start and length between Msf values and separate minute, second and frame
 * fields, and serialises the track. SetLength also fills LengthSeconds, which Store writes first;
 * Load reads the same nine fields in the same order and stops at the first failure.
 */
#include "player/database/track_object.h"

#include "player/database/archive.h"

namespace kv::db {

std::int32_t CTrackObject::EndFrames() const {
  // The sum is formed in 64 bits, then narrowed to 32.
  return static_cast<std::int32_t>(std::int64_t{StartFrames()} + Length().ToFrames());
}

void CTrackObject::SetStart(const Msf& start) {
  StartMin = start.minute;
  StartSec = start.second;
  StartFrame = start.frame;
}

void CTrackObject::SetLength(const Msf& length) {
  LengthMin = length.minute;
  LengthSec = length.second;
  LengthFrame = length.frame;
  // LengthSeconds is set only here; writing the three length parts directly leaves it stale.
  LengthSeconds = length.Seconds();
}

// This order, seconds first and then the texts and the six parts, is the stored format.
void CTrackObject::Store(ArchiveWriter& ar) const {
  ar.WriteInt32(LengthSeconds);
  ar.WriteText(Title);
  ar.WriteText(ExtendedData);
  ar.WriteInt32(StartMin);
  ar.WriteInt32(StartSec);
  ar.WriteInt32(StartFrame);
  ar.WriteInt32(LengthMin);
  ar.WriteInt32(LengthSec);
  ar.WriteInt32(LengthFrame);
}

bool CTrackObject::Load(ArchiveReader& ar) {
  return ar.ReadInt32(LengthSeconds) && ar.ReadText(Title) && ar.ReadText(ExtendedData) && ar.ReadInt32(StartMin) &&
         ar.ReadInt32(StartSec) && ar.ReadInt32(StartFrame) && ar.ReadInt32(LengthMin) && ar.ReadInt32(LengthSec) &&
         ar.ReadInt32(LengthFrame);
}

}  // namespace kv::db
