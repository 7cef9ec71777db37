#include "player/playback/cddb_lookup_runner.h"

namespace kv::playback {

CddbLookupRunner::~CddbLookupRunner() {
  block_.cancel = true;
  thread_.Join();
}

bool CddbLookupRunner::Start(db::CDisqueObject& disc, const std::string& site, int) {
  if (thread_.Running()) return false;
  block_.result = 0;
  block_.done = false;
  block_.cancel = false;
  block_.SetStatus({});
  copy_.CopyFrom(disc);
  target_ = &disc;
  targetCddbId_ = disc.CddbId;
  targetInternalId_ = disc.InternalId;
  runServer_ = server_;
  if (!site.empty()) runServer_.site = site;
  counted_.emplace();
  thread_.Start(block_, [this](platform::WorkerBlock& block) { body_(block, copy_, runServer_); },
                platform::ThreadPriority::Idle);
  return true;
}

std::optional<CddbResult> CddbLookupRunner::Collect() {
  if (!thread_.Running() || !block_.done.load()) return std::nullopt;
  thread_.Join();
  counted_.reset();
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

CddbLookupRunner::Body PlayerLookupBody(cddb::MatchChooser& chooser) {
  return [&chooser](platform::WorkerBlock& block, db::CDisqueObject& copy, const cddb::CddbServer& server) {
    cddb::PlayerLookup work;
    work.disc = &copy;
    work.server = server;
    work.chooser = &chooser;
    cddb::RunPlayerLookup(block, work);
  };
}

}  // namespace kv::playback
