#pragma once
// Both identities of a disc from its table of contents, in one place: the CDDB disc id
// (CDisqueObject::ComputeCddbId) and the media identity used as InternalId, computed the way the
// Windows CD audio driver reports it so CDPLAYER.INI files written on Windows still match.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/database/disque_object.h"

namespace kv::db {

// Absolute frame addresses (the 2-second lead-in included: a normal first track starts at 150).
struct TableOfContents {
  std::vector<std::int32_t> trackOffsets;  // one per track, ascending
  std::int32_t leadOut = 0;                // the lead-out address
};

// Checks what a table of contents must satisfy: 1 to 99 tracks, offsets from 0 on and ascending,
// the lead-out after the last track and below 100 minutes. Empty text when sound.
std::string CheckTableOfContents(const TableOfContents& toc);

// Parses "N,OFFSET1,...,OFFSETN,LEADOUT" (decimal frames); nullopt with `error` set when malformed.
std::optional<TableOfContents> ParseTocText(std::string_view text, std::string& error);

// The media identity: the sum over the tracks of (minute << 16 | second << 8 | frame) of each start
// address; with fewer than 3 tracks, plus the first track's frame part and the lead-out minus the
// first track's address, in frames.
std::uint32_t ComputeInternalId(const TableOfContents& toc);

// Fills `disc` as reading the disc from a drive does: one track per entry with its start and length
// as the Windows driver reports them (a track's length is the next start minus its own; the last
// one's is one frame less than lead-out minus start), the disc length, the length repair, the
// lead-out fields, the CDDB id and the InternalId. Texts and the play list are left alone; existing
// tracks are replaced. The table must pass CheckTableOfContents.
void FillDiscFromToc(const TableOfContents& toc, CDisqueObject& disc);

}  // namespace kv::db
