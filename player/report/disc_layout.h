#pragma once
// The normal and detailed layouts: a block of lines per disc under its title.

#include "player/database/disque_object.h"
#include "player/report/report_page.h"

namespace kv::report {

// The title in the title font over a grey bar, on the current line; then a line advance.
void DiscTitle(ReportPage& page, const db::CDisqueObject& disc);

// What follows the title in the normal layouts: artist and time, category and year, the tracks in
// two halves, a blank line.
void NormalDiscBody(ReportPage& page, const db::CDisqueObject& disc);

// What follows the title in the detailed layouts: the disc's fields in two columns, its extended
// data, one line per track (with offsets and extended data as asked), the custom play list, a
// blank line.
void DetailedDiscBody(ReportPage& page, const db::CDisqueObject& disc, bool extendedData, bool advancedInfo);

}  // namespace kv::report
