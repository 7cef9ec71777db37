#pragma once
// The list layouts: one line per disc under a row of column headings.

#include "player/database/disque_object.h"
#include "player/report/report_page.h"

namespace kv::report {

// Where each column of a list line goes, in percent of the line; a column with from == to is absent.
struct ListColumns {
  int titleFrom, titleTo, artistFrom, artistTo, categoryFrom, categoryTo, tracksFrom, tracksTo, timeFrom, timeTo;
  bool HasArtist() const { return artistTo > artistFrom; }
  bool HasCategory() const { return categoryTo > categoryFrom; }
};

// Category grouping drops the Category column; artist grouping alone drops the Artist column.
ListColumns ListColumnsFor(bool groupCategory, bool groupArtist);

// "Disc Title", "Artist", "Category", "Trks", "Time", each underlined, on the current line.
void ListHeadingRow(ReportPage& page, const ListColumns& columns);
// The disc's line on the current line.
void ListRow(ReportPage& page, const ListColumns& columns, const db::CDisqueObject& disc);

}  // namespace kv::report
