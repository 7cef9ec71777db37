/*
 * Edits a play-list vector in place and returns the row to select; a row argument outside the list
 * is taken as the end, or as no row for the entry to move or remove.
 */
#include "player/dialogs/properties/play_list_edit.h"

namespace kv::dialogs {
namespace {

// A negative row is refused before the cast, which would otherwise turn it into a huge size.
bool IsRow(const PlayList& list, int row) { return row >= 0 && static_cast<std::size_t>(row) < list.size(); }

}  // namespace

int AppendEntry(PlayList& list, std::uint32_t track) {
  list.push_back(track);
  return static_cast<int>(list.size()) - 1;
}

int InsertEntry(PlayList& list, std::uint32_t track, int before) {
  if (!IsRow(list, before)) return AppendEntry(list, track);
  list.insert(list.begin() + before, track);
  return before;
}

int MoveEntry(PlayList& list, int from, int before) {
  if (!IsRow(list, from)) return -1;
  const std::uint32_t track = list[static_cast<std::size_t>(from)];
  // Past the end: the entry is erased, then appended, so it ends last.
  if (!IsRow(list, before)) {
    list.erase(list.begin() + from);
    return AppendEntry(list, track);
  }
  // The entry that was at `before` moves up one row once `from` above it is gone.
  const int at = before > from ? before - 1 : before;
  // E.g. [a,b,c,d] with from 0 and before 2: erasing gives [b,c,d], at is 1, giving [b,a,c,d], a
  // before c as asked.
  list.erase(list.begin() + from);
  list.insert(list.begin() + at, track);
  return at;
}

int RemoveEntry(PlayList& list, int row) {
  if (!IsRow(list, row)) return -1;
  list.erase(list.begin() + row);
  if (list.empty()) return -1;
  // E.g. removing row 2 of three leaves two rows, so row 1 is selected.
  return row < static_cast<int>(list.size()) ? row : static_cast<int>(list.size()) - 1;
}

PlayListTotals TotalsOf(const db::CDisqueObject& disc) {
  PlayListTotals totals;
  // Entries whose track is missing or has no positive length add no seconds; entries still counts
  // every one.
  for (int n = 0; n < disc.PlayListSize(); ++n)
    if (const db::CTrackObject* track = disc.PlayListTrack(n); track && track->LengthSeconds > 0)
      totals.seconds += track->LengthSeconds;
  totals.entries = disc.PlayListSize();
  return totals;
}

}  // namespace kv::dialogs
