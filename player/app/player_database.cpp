/*
 * Implements the deferred automatic pack and the player's database wrapper. AutoPack counts the
 * writing workers: a pack request while any is active is only flagged, and the end of the last
 * WorkerScope runs it. PlayerDatabase builds the database in the given or data folder, hands it
 * the settings' append counter and the AutoPack as its pack requester, and sends index saves and
 * emptiness checks through the owner as single steps.
 */
#include "player/app/player_database.h"

#include "platform/files.h"

namespace kv::app {

void AutoPack::RequestPack() {
  // While any worker scope is open the request is only remembered.
  if (workers_.load() > 0) {
    pending_ = true;
    return;
  }
  pending_ = false;
  packNow_->RequestPack();
}

AutoPack::WorkerScope::WorkerScope(AutoPack& pack) : pack_(pack) { ++pack_.workers_; }

AutoPack::WorkerScope::~WorkerScope() {
  // exchange clears the flag as it reads it, so a flagged pack runs only once, at the end of the
  // scope that brings the count to zero.
  if (--pack_.workers_ == 0 && pack_.pending_.exchange(false)) pack_.packNow_->RequestPack();
}

PlayerDatabase::PlayerDatabase(SettingsSession& settings, platform::Prompter& prompter, PackReport report,
                               std::filesystem::path folder)
    : database_(folder.empty() ? std::filesystem::path(platform::DataFolder()) : std::move(folder), &prompter),
      packNow_(owner_, database_, std::move(report)) {
  database_.SetAppendCountStore(&settings.AppendCount());
  database_.SetPackRequester(&autoPack_);
}

PlayerDatabase::~PlayerDatabase() {
  // An empty step through the owner lets its remaining saves finish before the pack requester is
  // detached, since those saves may still ask for a pack.
  owner_.Run([](db::Database&) {});
  database_.SetPackRequester(nullptr);
}

bool PlayerDatabase::Open() {
  std::error_code ec;
  // A failure to make the folder is ignored here; database_.Open() then reports it.
  std::filesystem::create_directories(database_.Folder(), ec);
  return database_.Open();
}

bool PlayerDatabase::OpenForReading() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(database_.DatabasePath(), ec)) return false;
  database_.LoadIndex();
  return true;
}

bool PlayerDatabase::IsOwnFile(const std::filesystem::path& path) const {
  // Each own file is matched by file identity and by normalized name, so a path that does not
  // exist yet still matches by name.
  for (const std::filesystem::path& own : {database_.DatabasePath(), database_.IndexPath(), database_.PackPath()}) {
    std::error_code ec;
    if (std::filesystem::equivalent(path, own, ec)) return true;
    std::error_code a, b;
    const std::filesystem::path pathName = std::filesystem::weakly_canonical(std::filesystem::absolute(path), a);
    const std::filesystem::path ownName = std::filesystem::weakly_canonical(std::filesystem::absolute(own), b);
    if (!a && !b && pathName == ownName) return true;
  }
  return false;
}

bool PlayerDatabase::HoldsDiscs() {
  // Answers true without queuing behind the long step.
  if (owner_.LongStepRunning()) return true;
  return owner_.Run([](db::Database& d) { return !d.Index().Empty(); });
}

bool PlayerDatabase::SaveIndexIfChanged(std::string* why) {
  return owner_.Run([why](db::Database& d) {
    if (!d.IndexChanged() || d.SaveIndex()) return true;
    if (why) *why = d.LastFailure();
    return false;
  });
}

}  // namespace kv::app
