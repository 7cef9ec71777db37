/*
 * Adapts RunCddbQuery to the sheet's lookup hook: each press reads the server again, queries the
 * sheet's copy and packs the outcome with that server's site.
 */
#include "player/dialogs/cddb/sheet_query.h"

#include "player/dialogs/cddb/query_progress_dialog.h"

namespace kv::dialogs {

std::function<SheetLookup(db::CDisqueObject& copy, QWidget* sheet)> SheetCddbQuery(
    std::function<cddb::CddbServer()> server, platform::Prompter& prompter) {
  return [server = std::move(server), &prompter](db::CDisqueObject& copy, QWidget* sheet) {
    const cddb::CddbServer asked = server();
    const app::DiscLookupOutcome outcome = RunCddbQuery(copy, asked, prompter, sheet);
    // The reason is passed on only when the query went over its limit.
    return SheetLookup{outcome.result, outcome.filled, asked.site, outcome.overLimit ? outcome.reason : std::string()};
  };
}

}  // namespace kv::dialogs
