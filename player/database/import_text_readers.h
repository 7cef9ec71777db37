#pragma once
// The readers of the two text sources, CDPLAYER.INI files and Obvion DiscPlay 4.0 (.dpc) files.
// Both read single-byte text line by line (LineReader), ignore empty lines and lines of 512
// characters or more, and hand over every section or block that counts as a disc, in file order.
// The scan and the merge both read through them, so they see the same discs.
//
// Bounded: a disc is at most kMaxImportTracks tracks; a section or block claiming more is dropped.

#include <functional>

#include "player/database/byte_source.h"
#include "player/database/disque_object.h"

namespace kv::db {

// `onDisc` gets each disc (lent for the call; it may take its fields) and returns false to stop.
// `stop` (may be empty) is asked between lines. Both readers return false when stopped.
using DiscHandler = std::function<bool(CDisqueObject&)>;
using StopCheck = std::function<bool()>;

// CDPLAYER.INI: "[id]" sections (id hexadecimal, the disc's InternalId) with artist=, title=,
// numtracks= (adds that many empty tracks) and "i=title" lines for existing tracks i from 0. A
// section is a disc when its id and its track count are non-zero.
bool ReadIniDiscs(ByteSource& source, const DiscHandler& onDisc, const StopCheck& stop = {});

// .dpc: "<cddbid>" discs with [Album] (IN, AR, TL, CO, CA, YR, LN), [Comments] (TX) and [Tracks]
// (CT adds tracks; TT[k], TM[k], TL[k], TO[k] for track k from 1) blocks; lines trimmed, keys
// without regard to case. A disc counts when its CDDB id and its track count are non-zero.
bool ReadDpcDiscs(ByteSource& source, const DiscHandler& onDisc, const StopCheck& stop = {});

}  // namespace kv::db
