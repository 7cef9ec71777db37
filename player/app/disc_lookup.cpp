/*
 * Links a disc lookup job to the CDDB dialog worker: RunDiscLookup points the worker at the job's
 * copy and result fields, FinishDiscLookup reads them back once it has ended, and LookUpDisc runs
 * both around RunAndWait on the caller's behalf.
 */
#include "player/app/disc_lookup.h"

namespace kv::app {

void RunDiscLookup(DiscLookupJob& job, const cddb::CddbServer& server, cddb::MatchChooser& chooser) {
  // The worker gets pointers into `job`, so the job must live until the worker has ended.
  cddb::DialogLookup work;
  work.disc = &job.copy;
  work.server = server;
  work.chooser = &chooser;
  work.filled = &job.filled;
  work.failureReason = &job.reason;
  work.overLimit = &job.overLimit;
  cddb::RunDialogLookup(job.block, work);
}

DiscLookupOutcome FinishDiscLookup(DiscLookupJob& job, db::CDisqueObject& disc) {
  DiscLookupOutcome outcome;
  // The block holds the result as an int; here it is read back as the query result.
  outcome.result = static_cast<cddb::CddbQueryResult>(job.block.result.load());
  outcome.filled = job.filled;
  outcome.reason = job.reason;
  outcome.overLimit = job.overLimit;
  if (job.filled) {
    disc.CopyFrom(job.copy);
    disc.Modified = job.copy.Modified;  // CopyFrom leaves it clear; the entry changed the disc
  }
  return outcome;
}

DiscLookupOutcome LookUpDisc(db::CDisqueObject& disc, const cddb::CddbServer& server, cddb::MatchChooser& chooser,
                             const std::function<void(const platform::WorkerBlock&)>& onTick) {
  DiscLookupJob job;
  // The lookup works on a copy, so `disc` changes only in FinishDiscLookup and only when the copy
  // was filled.
  job.copy.CopyFrom(disc);
  platform::RunAndWait(
      job.block, [&job, &server, &chooser](platform::WorkerBlock&) { RunDiscLookup(job, server, chooser); }, onTick);
  return FinishDiscLookup(job, disc);
}

std::string MarshalledMatchChooser::Choose(const std::vector<std::string>& lines) {
  // The lines are copied: a worker released by a shutdown returns while its question may still wait.
  return prompter_.AskText([&window = window_, lines] { return window.Choose(lines); });
}

}  // namespace kv::app
