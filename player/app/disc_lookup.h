#pragma once
// The CDDB lookups the windows and the terminal tool start on a disc, without windows: the lookup
// of a copy of the disc (the disc properties' "Query CDDB...", `kvcd cddb query`), and the choice
// among close matches asked on the user-interface thread for a worker (the player's own lookup).
//
// Thread rules: DiscLookupJob is the block a worker shares with the window that started it. The
// worker (RunDiscLookup) writes the block's result, progress and status, the copy, `filled` and
// `reason`, and sets block.done last; the window sets block.cancel only, and reads the rest once
// done is set. The job must outlive the worker.

#include <functional>
#include <string>
#include <vector>

#include "platform/marshalling_prompter.h"
#include "platform/worker.h"
#include "player/cddb/cddb_query.h"
#include "player/cddb/lookup_worker.h"
#include "player/cddb/match_chooser.h"
#include "player/database/disque_object.h"

namespace kv::app {

struct DiscLookupJob {
  platform::WorkerBlock block;
  db::CDisqueObject copy;  // the disc looked up; filled by the worker
  bool filled = false;     // the copy holds the entry (Success, or a cancel after the fill)
  std::string reason;      // why it did not succeed, in English (the terminal tool shows it)
  bool overLimit = false;  // the whole-lookup limit ended it
};

// What a lookup of a disc ended with.
struct DiscLookupOutcome {
  cddb::CddbQueryResult result = cddb::CddbQueryResult::Failed;
  bool filled = false;  // the disc given took the entry's texts
  std::string reason;
  bool overLimit = false;  // the whole-lookup limit ended it (`reason` names the limit)
};

// The worker of a copy's lookup: progress and status texts as the query progress dialog shows
// them, the choice through `chooser`.
void RunDiscLookup(DiscLookupJob& job, const cddb::CddbServer& server, cddb::MatchChooser& chooser);

// After the worker ended: the copy goes into `disc` when it was filled.
DiscLookupOutcome FinishDiscLookup(DiscLookupJob& job, db::CDisqueObject& disc);

// The whole lookup of `disc` on the calling thread's behalf (the terminal tool): the same worker,
// `onTick` every 100 ms meanwhile; on a fill the entry's texts are in `disc`.
DiscLookupOutcome LookUpDisc(db::CDisqueObject& disc, const cddb::CddbServer& server, cddb::MatchChooser& chooser,
                             const std::function<void(const platform::WorkerBlock&)>& onTick = {});

// The choice of a lookup worker asked on the user-interface thread: `window` (a chooser that shows
// the choice dialog) is called there through the marshalling prompter while the worker waits. Once
// the prompter is shut down the choice is empty (the lookup is cancelled).
// Thread rules: Choose from any thread; `window` is only called on the user-interface thread.
// `prompter` and `window` must outlive every lookup that uses this chooser.
class MarshalledMatchChooser final : public cddb::MatchChooser {
 public:
  MarshalledMatchChooser(platform::MarshallingPrompter& prompter, cddb::MatchChooser& window)
      : prompter_(prompter), window_(window) {}
  std::string Choose(const std::vector<std::string>& lines) override;

 private:
  platform::MarshallingPrompter& prompter_;
  cddb::MatchChooser& window_;
};

}  // namespace kv::app
