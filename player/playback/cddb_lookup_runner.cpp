/*
 * Runs one CDDB lookup at a time on a worker thread, using a private copy of the disc, and merges
 * the result back on the player's thread. Start copies the disc twice: one copy is the worker's to
 * fill, and `before` is kept for comparison. It also notes the target's ids and track count and
 * enters the busy count. Collect joins the worker and leaves the busy count. It applies and saves
 * the result only when the lookup succeeded and the target still has the same ids and track count.
 * Destruction sets cancel and joins.
 */
#include "player/playback/cddb_lookup_runner.h"

#include <algorithm>

namespace kv::playback {

CddbLookupRunner::~CddbLookupRunner() {
  block_.cancel = true;
  thread_.Join();
}

bool CddbLookupRunner::Start(db::CDisqueObject& disc, const std::string& site, int) {
  // Only one lookup at a time: while the worker runs, Start refuses.
  if (thread_.Running()) return false;
  block_.result = 0;
  block_.done = false;
  block_.cancel = false;
  block_.SetStatus({});
  copy_.CopyFrom(disc);
  before_.CopyFrom(disc);
  target_ = &disc;
  targetCddbId_ = disc.CddbId;
  targetInternalId_ = disc.InternalId;
  runServer_ = server_;
  limitReason_.clear();
  // An empty site keeps the site from the stored server settings.
  if (!site.empty()) runServer_.site = site;
  counted_.emplace();
  thread_.Start(block_, [this](platform::WorkerBlock& block) { body_(block, copy_, runServer_, limitReason_); },
                platform::ThreadPriority::Idle);
  return true;
}

std::optional<CddbResult> CddbLookupRunner::Collect() {
  // Nothing to collect while idle or before the worker set done, so the join that follows does not
  // wait on a running lookup.
  if (!thread_.Running() || !block_.done.load()) return std::nullopt;
  thread_.Join();
  counted_.reset();
  const auto result = static_cast<CddbResult>(block_.result.load());
  // The ids and track count catch a disc swapped during the lookup; in that case the result is
  // still returned, but nothing is applied or saved.
  if (result == CddbResult::Success && target_ && target_->CddbId == targetCddbId_ &&
      target_->InternalId == targetInternalId_ && target_->TrackCount() == copy_.TrackCount()) {
    ApplyLookupResult(before_, copy_, *target_);
    store_.SaveToDatabase(*target_);
  }
  target_ = nullptr;
  return result;
}

void ApplyLookupResult(const db::CDisqueObject& before, const db::CDisqueObject& found, db::CDisqueObject& disc) {
  const auto take = [](const std::string& was, const std::string& got, std::string& field) {
    // A field is overwritten only when it still equals its value at Start and the entry has a
    // text; a title the user edited meanwhile is kept.
    if (field == was && !got.empty()) field = got;
  };
  take(before.Title, found.Title, disc.Title);
  take(before.Artist, found.Artist, disc.Artist);
  take(before.Copyright, found.Copyright, disc.Copyright);
  take(before.Category, found.Category, disc.Category);
  take(before.Year, found.Year, disc.Year);
  take(before.ExtendedData, found.ExtendedData, disc.ExtendedData);
  // Track texts are merged only for the indices that all three records share.
  const size_t tracks = std::min({before.Tracks.size(), found.Tracks.size(), disc.Tracks.size()});
  for (size_t i = 0; i < tracks; ++i) {
    take(before.Tracks[i].Title, found.Tracks[i].Title, disc.Tracks[i].Title);
    take(before.Tracks[i].ExtendedData, found.Tracks[i].ExtendedData, disc.Tracks[i].ExtendedData);
  }
  // Where the texts came from.
  disc.Revision = found.Revision;
  disc.CddbServer = found.CddbServer;
  disc.CddbDate = found.CddbDate;
  disc.CddbTime = found.CddbTime;
  disc.Modified = 1;
}

CddbLookupRunner::Body PlayerLookupBody(cddb::MatchChooser& chooser) {
  return [&chooser](platform::WorkerBlock& block, db::CDisqueObject& copy, const cddb::CddbServer& server,
                    std::string& limitReason) {
    cddb::PlayerLookup work;
    work.disc = &copy;
    work.server = server;
    work.chooser = &chooser;
    work.limitReason = &limitReason;
    cddb::RunPlayerLookup(block, work);
  };
}

}  // namespace kv::playback
