#pragma once
// The submission of a disc to CDDB by e-mail, as the player window and the disc properties run it:
// the check of "SmtpHost" and "Email", the disc's own checks against the program-wide category
// list, the confirmation, the mail sent by the submission worker, then Revision + 1 and (from the
// player window) the record stored and the index saved.
//
// Thread rules: the user-interface thread; the worker runs inside the front end's RunWorker.

#include <functional>
#include <string>

#include "platform/worker.h"
#include "player/app/cddb_site_lists.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/database/disque_object.h"
#include "player/database/submit_check.h"

namespace kv::app {

// What the front end shows along the way. Warn (of db::SubmitWarning) shows the disc's failed check.
class SubmitFrontEnd : public db::SubmitWarning {
 public:
  // "Incorrect or missing CDDB submission parameters. Edit parameters now?": true when the user
  // answered OK and went through the preferences (the check then runs again), false for Cancel.
  virtual bool EditSubmissionParameters() = 0;
  // The confirmation with the disc's title, artist and category: true for its submit button.
  virtual bool ConfirmSubmission(const db::CDisqueObject& disc) = 0;
  // Runs the worker to its end under the progress dialog (its Cancel asks kSubmitStopQuestion and
  // sets block.cancel).
  virtual void RunWorker(platform::WorkerBlock& block, const std::function<void(platform::WorkerBlock&)>& body) = 0;
  // The error message of a failed mail (SubmitFailedMessage), or of a record that could not be stored.
  virtual void Failed(const std::string& message) = 0;
};

enum class SubmitOutcome {
  NoParameters,    // "SmtpHost" or "Email" missing and not set
  NotSubmittable,  // a check of the disc failed (told through Warn)
  NotConfirmed,
  Cancelled,       // the progress dialog's Cancel, before the mail went out
  SendFailed,      // the SMTP exchange failed (told through Failed)
  Submitted,       // sent; Revision raised (and stored when asked)
  NotStored,       // sent and Revision raised, but the record could not be stored (told through Failed)
};

// `storeIn`: the player window's database, where the record is stored after a submission; null from
// the disc properties, which store it with the sheet's other changes.
SubmitOutcome SubmitDisc(db::CDisqueObject& disc, SettingsSession& settings, const CddbSiteLists& lists,
                         SubmitFrontEnd& frontEnd, PlayerDatabase* storeIn);

// The message of NotStored.
inline constexpr const char* kSubmittedNotStoredText = "The disc was submitted, but its new revision could not be stored in the database.";

}  // namespace kv::app
