#pragma once
// Hives kept in memory: for tests, which can plant stored bytes, look at what was written and make
// writes fail.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace kv::platform {

class MemoryHiveStorage : public HiveStorage {
 public:
  std::unique_ptr<Lock> LockHive(Hive hive, std::string& problem) override;
  Loaded Load(Hive hive) override;
  Stamp CurrentStamp(Hive hive) override;
  std::optional<Stamp> Store(Hive hive, std::string_view bytes, std::string& problem) override;
  std::optional<std::string> SetAside(Hive hive) override;

  // The stored bytes of a hive; nullopt when none are stored.
  std::optional<std::string> Contents(Hive hive);
  // Plants bytes as if another process had written them (nullopt removes the hive).
  void SetContents(Hive hive, std::optional<std::string> bytes);
  // Hives set aside, oldest first.
  std::vector<std::string> SetAsideContents(Hive hive);
  // While true, Store fails (as on a full disk: "No space left on device").
  void SetFailWrites(bool fail);
  // While true, SetAside fails (a hive that can't be moved out of the way).
  void SetFailSetAside(bool fail);
  // While true, Load reports the hive unreadable (not a hive file).
  void SetUnreadable(bool unreadable);
  // While true, Load reports that the user may not read the hive ("Permission denied").
  void SetDenied(bool denied);
  // While true, Load fails for a passing reason (as when no descriptor is left).
  void SetLoadFails(bool fail);
  int StoreCount();

 private:
  std::mutex hiveLock_;  // what LockHive holds
  std::mutex mutex_;
  std::map<Hive, std::string> stored_;
  std::map<Hive, std::vector<std::string>> setAside_;
  std::map<Hive, std::uint64_t> generation_;
  bool failWrites_ = false;
  bool unreadable_ = false;
  bool denied_ = false;
  bool loadFails_ = false;
  bool failSetAside_ = false;
  int storeCount_ = 0;
};

}  // namespace kv::platform
