#pragma once
// The disc properties' "Query CDDB..." as the player wires it: the lookup of the sheet's working
// copy under the query progress dialog, against the server the settings name when the button is
// pressed. The sheet reloads its pages when the copy was filled and tells the messages itself.
//
// User-interface thread only.

#include <functional>

#include "platform/prompter.h"
#include "player/cddb/cddb_query.h"
#include "player/dialogs/properties/disc_properties_sheet.h"

namespace kv::dialogs {

// `server` is asked at each press (so a changed preference applies); `prompter` asks the stop
// question. Both must outlive the sheets that use the hook.
std::function<SheetLookup(db::CDisqueObject& copy, QWidget* sheet)> SheetCddbQuery(
    std::function<cddb::CddbServer()> server, platform::Prompter& prompter);

}  // namespace kv::dialogs
