#pragma once
// The edits of a custom play list as the Custom Play List page makes them: each returns the row to
// select afterwards (-1: none). Entries are indices into the disc's tracks; repeats are allowed.
// Plain functions over the list; no Qt.

#include <cstdint>
#include <vector>

#include "player/database/disque_object.h"

namespace kv::dialogs {

using PlayList = std::vector<std::uint32_t>;

// Track `track` at the end (a double click or Enter in "Available Tracks").
int AppendEntry(PlayList& list, std::uint32_t track);
// Track `track` before row `before`; at the end when `before` is -1 or past the end (a drop from
// "Available Tracks").
int InsertEntry(PlayList& list, std::uint32_t track, int before);
// The entry at row `from` taken out and put before the entry that was at row `before` (at the end
// when `before` is -1 or past the end): a drag within the play list. Nothing happens when `from`
// is not a row (the result is then -1).
int MoveEntry(PlayList& list, int from, int before);
// Row `row` removed; the selection stays at the same row, or goes to the new last row when the
// removed one was last (-1 when the list became empty or `row` was not a row).
int RemoveEntry(PlayList& list, int row);

struct PlayListTotals {
  long seconds = 0;  // LengthSeconds of every entry's track (an entry naming no track, or a negative length, counts 0)
  int entries = 0;
};
PlayListTotals TotalsOf(const db::CDisqueObject& disc);

}  // namespace kv::dialogs
