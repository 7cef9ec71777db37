#pragma once
// The readers of the two text sources, CDPLAYER.INI files and Obvion DiscPlay 4.0 (.dpc) files.
// Both read single-byte text line by line (LineReader), ignore empty lines and lines of 512
// characters or more, and hand over every section or block that counts as a disc, in file order.
// The scan and the merge both read through them, so they see the same discs.
//
// One rule for the track count of both: a section or block with a non-zero id is a disc only when
// its (last) track count lies from 1 to kMaxImportTracks and the tracks it added are no more than
// that. Any other such section (a count missing, 0, negative or past 99) is no disc; it is counted
// as skipped, so the user can be told.

#include <cstddef>
#include <functional>

#include "player/database/byte_source.h"
#include "player/database/disque_object.h"

namespace kv::db {

// `onDisc` gets each disc (lent for the call; it may take its fields) and returns false to stop.
// `stop` (may be empty) is asked between lines. Both readers return false when stopped.
using DiscHandler = std::function<bool(CDisqueObject&)>;
using StopCheck = std::function<bool()>;

// What a reader left out, when its caller wants to know.
struct TextImportSkips {
  std::size_t badTrackCount = 0;  // sections or blocks with an id whose track count broke the rule
};

// CDPLAYER.INI: "[id]" sections (id hexadecimal, the disc's InternalId) with artist=, title=,
// numtracks= (adds that many empty tracks) and "i=title" lines for existing tracks i from 0. A
// section is a disc when its id is non-zero and its track count keeps the rule above.
bool ReadIniDiscs(ByteSource& source, const DiscHandler& onDisc, const StopCheck& stop = {},
                  TextImportSkips* skips = nullptr);

// .dpc: "<cddbid>" discs with [Album] (IN, AR, TL, CO, CA, YR, LN), [Comments] (TX) and [Tracks]
// (CT adds tracks; TT[k], TM[k], TL[k], TO[k] for track k from 1) blocks; lines trimmed, keys
// without regard to case. A disc counts when its CDDB id is non-zero and its track count keeps the
// rule above.
bool ReadDpcDiscs(ByteSource& source, const DiscHandler& onDisc, const StopCheck& stop = {},
                  TextImportSkips* skips = nullptr);

}  // namespace kv::db
