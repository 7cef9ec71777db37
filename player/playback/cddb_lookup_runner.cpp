#include "player/playback/cddb_lookup_runner.h"

#include "player/cddb/lookup_worker.h"

namespace kv::playback {

CddbLookupRunner::~CddbLookupRunner() {
  block_.cancel = true;
  thread_.Join();
}

void CddbLookupRunner::Start(db::CDisqueObject& disc, const std::string& site, int) {
  if (thread_.Running()) return;
  block_.result = 0;
  block_.done = false;
  block_.cancel = false;
  block_.SetStatus({});
  copy_.CopyFrom(disc);
  target_ = &disc;
  targetCddbId_ = disc.CddbId;
  targetInternalId_ = disc.InternalId;
  site_ = site;
  thread_.Start(block_, [this](platform::WorkerBlock& block) { body_(block, copy_, site_); },
                platform::ThreadPriority::Idle);
}

std::optional<CddbResult> CddbLookupRunner::Collect() {
  if (!thread_.Running() || !block_.done.load()) return std::nullopt;
  thread_.Join();
  const auto result = static_cast<CddbResult>(block_.result.load());
  if (result == CddbResult::Success && target_ && target_->CddbId == targetCddbId_ &&
      target_->InternalId == targetInternalId_ && target_->TrackCount() == copy_.TrackCount()) {
    const uint32_t mark = target_->OwnerMark;
    target_->CopyFrom(copy_);
    target_->OwnerMark = mark;
    store_.SaveToDatabase(*target_);
  }
  target_ = nullptr;
  return result;
}

CddbLookupRunner::Body PlayerLookupBody(cddb::CddbServer server, cddb::MatchChooser& chooser) {
  return [server = std::move(server), &chooser](platform::WorkerBlock& block, db::CDisqueObject& copy,
                                                const std::string& site) {
    cddb::PlayerLookup work;
    work.disc = &copy;
    work.server = server;
    if (!site.empty()) work.server.site = site;
    work.chooser = &chooser;
    cddb::RunPlayerLookup(block, work);
  };
}

}  // namespace kv::playback
