/*
 * Keeps each hive's bytes in maps guarded by one mutex, standing in for hive files so tests can
 * plant contents, read back what was stored and switch on failures of writing, setting aside and
 * loading. Every change to a hive's bytes advances its generation counter, which Load and
 * CurrentStamp report in the stamp's field a, so a caller can tell that contents changed since it
 * last looked. Turning a Load failure switch on or off advances every known generation too.
 * LockHive uses a second mutex, apart from the one guarding the maps, so a holder of the hive lock
 * can still call Load and Store.
 */
#include "platform/registry_memory.h"

namespace kv::platform {
namespace {

// Holds the hive mutex for as long as this object lives; destroying it releases the lock.
class MemoryLock : public HiveStorage::Lock {
 public:
  explicit MemoryLock(std::unique_lock<std::mutex> lock) : lock_(std::move(lock)) {}

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace

// The hive argument is ignored: one mutex serves every hive, so locking one hive waits on any
// other that is locked. The problem text is never set.
std::unique_ptr<HiveStorage::Lock> MemoryHiveStorage::LockHive(Hive, std::string&) {
  return std::make_unique<MemoryLock>(std::unique_lock<std::mutex>(hiveLock_));
}

HiveStorage::Loaded MemoryHiveStorage::Load(Hive hive) {
  std::lock_guard lock(mutex_);
  Loaded out;
  auto it = stored_.find(hive);
  // The failure switch is checked before existence, so Load reports Failed even for a hive never
  // stored; the stamp carries a generation only when bytes exist.
  if (loadFails_) {
    out.status = LoadStatus::Failed;
    out.problem = "Too many open files";
    if (it != stored_.end()) out.stamp.a = generation_[hive];
    return out;
  }
  // No stored bytes: the Loaded is returned as constructed, with no stamp set.
  if (it == stored_.end()) return out;
  out.stamp.a = generation_[hive];
  if (denied_) {
    out.status = LoadStatus::Denied;
    out.problem = "Permission denied";
    return out;
  }
  // Unreadable still reports the stamp but hands back no bytes.
  out.status = unreadable_ ? LoadStatus::Unreadable : LoadStatus::Ok;
  if (!unreadable_) out.bytes = it->second;
  return out;
}

HiveStorage::Stamp MemoryHiveStorage::CurrentStamp(Hive hive) {
  std::lock_guard lock(mutex_);
  Stamp s;
  if (stored_.count(hive)) s.a = generation_[hive];
  return s;
}

std::optional<HiveStorage::Stamp> MemoryHiveStorage::Store(Hive hive, std::string_view bytes,
                                                          std::string& problem) {
  std::lock_guard lock(mutex_);
  if (failWrites_) {
    problem = "No space left on device";
    return std::nullopt;
  }
  stored_[hive] = std::string(bytes);
  ++storeCount_;
  Stamp s;
  // A new hive's generation starts at 0, so its first store gives stamp 1; SetAside and
  // SetContents also advance it, so stamps for one hive only grow.
  s.a = ++generation_[hive];
  return s;
}

std::optional<std::string> MemoryHiveStorage::SetAside(Hive hive) {
  std::lock_guard lock(mutex_);
  if (failSetAside_) return std::nullopt;
  auto it = stored_.find(hive);
  // Nothing stored: an empty name comes back, nothing is moved and the generation is left as it
  // was.
  if (it == stored_.end()) return std::string();
  setAside_[hive].push_back(std::move(it->second));
  stored_.erase(it);
  ++generation_[hive];
  // The suffix is the number of copies set aside so far for this hive: the first is .damaged-1,
  // the second .damaged-2.
  return std::string(HiveName(hive)) + ".damaged-" + std::to_string(setAside_[hive].size());
}

std::optional<std::string> MemoryHiveStorage::Contents(Hive hive) {
  std::lock_guard lock(mutex_);
  auto it = stored_.find(hive);
  if (it == stored_.end()) return std::nullopt;
  return it->second;
}

void MemoryHiveStorage::SetContents(Hive hive, std::optional<std::string> bytes) {
  std::lock_guard lock(mutex_);
  if (bytes) stored_[hive] = std::move(*bytes);
  else stored_.erase(hive);
  // Advanced even when removing a hive that was never stored, so the next stamp differs.
  ++generation_[hive];
}

std::vector<std::string> MemoryHiveStorage::SetAsideContents(Hive hive) {
  std::lock_guard lock(mutex_);
  // operator[] creates an empty list for a hive never set aside; a copy of the list is returned.
  return setAside_[hive];
}

void MemoryHiveStorage::SetFailWrites(bool fail) {
  std::lock_guard lock(mutex_);
  failWrites_ = fail;
}

void MemoryHiveStorage::SetFailSetAside(bool fail) {
  std::lock_guard lock(mutex_);
  failSetAside_ = fail;
}

void MemoryHiveStorage::SetLoadFails(bool fail) {
  std::lock_guard lock(mutex_);
  loadFails_ = fail;
  // Advancing every known hive's generation makes stamp comparisons see a change, so callers load
  // again; hives with no generation entry yet are left alone.
  for (auto& [hive, generation] : generation_) ++generation;
}

void MemoryHiveStorage::SetDenied(bool denied) {
  std::lock_guard lock(mutex_);
  denied_ = denied;
  for (auto& [hive, generation] : generation_) ++generation;
}

void MemoryHiveStorage::SetUnreadable(bool unreadable) {
  std::lock_guard lock(mutex_);
  unreadable_ = unreadable;
  for (auto& [hive, generation] : generation_) ++generation;
}

int MemoryHiveStorage::StoreCount() {
  std::lock_guard lock(mutex_);
  return storeCount_;
}

}  // namespace kv::platform
