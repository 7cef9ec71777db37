#pragma once
// Both identities of a disc from its table of contents, in one place: the CDDB disc id
// (CDisqueObject::ComputeCddbId) and the media identity used as InternalId, computed the way the
// Windows CD audio driver reports it so CDPLAYER.INI files written on Windows still match.

#include <cstdint>

#include "player/database/disque_object.h"
#include "player/database/table_of_contents.h"

namespace kv::db {

// The media identity: the sum over the tracks of (minute << 16 | second << 8 | frame) of each start
// address; with fewer than 3 tracks, plus the first track's frame part and the lead-out minus the
// first track's address, in frames. 0 for a disc without tracks.
std::uint32_t ComputeInternalId(const TableOfContents& toc);

// Fills `disc` as reading the disc from a drive does: one track per entry with its start and length
// (the table's status items), the disc length, the length repair, the lead-out fields, the CDDB id
// (0 without tracks) and the InternalId. Texts and the play list are left alone; existing tracks
// are replaced. The table must be valid (TableOfContents::IsValid).
void FillDiscFromToc(const TableOfContents& toc, CDisqueObject& disc);

}  // namespace kv::db
