/*
 * Runs a CDDB submission as a fixed sequence of checks, then the mail. Any front end's refusal
 * returns early with its SubmitOutcome. The mail is built from the disc and the current settings
 * and sent by the worker inside RunWorker. Only a successful send marks the disc, and then stores
 * it when storeIn is given.
 */
#include "player/app/submit_sequence.h"

#include "player/app/settings_mappings.h"
#include "player/cddb/submission.h"

namespace kv::app {

SubmitOutcome SubmitDisc(db::CDisqueObject& disc, SettingsSession& settings, const CddbSiteLists& lists,
                         SubmitFrontEnd& frontEnd, PlayerDatabase* storeIn) {
  // The parameters are checked again after each edit; the loop ends only when both are set or the
  // user cancels.
  while (!cddb::SubmissionParametersSet(settings.Current().smtpHost, settings.Current().email))
    if (!frontEnd.EditSubmissionParameters()) return SubmitOutcome::NoParameters;
  if (!disc.CheckSubmittable(lists.KnownCategories(), frontEnd)) return SubmitOutcome::NotSubmittable;
  if (!frontEnd.ConfirmSubmission(disc)) return SubmitOutcome::NotConfirmed;

  const cddb::Submission submission = SubmissionFrom(disc, settings.Current());
  platform::WorkerBlock block;
  frontEnd.RunWorker(block, [&submission](platform::WorkerBlock& b) { cddb::RunSubmission(b, submission); });
  // block.result is set by RunSubmission; cancellation is checked before the generic failure.
  if (block.result == cddb::kSubmitCancelled)
    return SubmitOutcome::Cancelled;
  if (block.result != cddb::kSubmitSuccess) {
    frontEnd.Failed(cddb::SubmitFailedMessage(submission.smtpHost));
    return SubmitOutcome::SendFailed;
  }
  cddb::MarkSubmitted(disc);
  if (!storeIn) return SubmitOutcome::Submitted;
  // Both saves run even when the first one fails, so the index is saved anyway.
  const bool stored = storeIn->Owner().SaveToDatabase(disc);
  const bool indexSaved = storeIn->SaveIndexIfChanged();
  if (stored && indexSaved) return SubmitOutcome::Submitted;
  frontEnd.Failed(kSubmittedNotStoredText);
  return SubmitOutcome::NotStored;
}

}  // namespace kv::app
