#pragma once
// WorkFile: KVCDPlay.tmp, the work file of every whole rewrite of the database (pack, import).
// It is held under an exclusive lock from its creation until it has been renamed over the
// database or removed, so two rewrites never write into one work file; a second one finds the
// lock taken and fails at once (Busy) without touching the first one's file.
//
// Threads: one object per rewrite, used by one thread.

#include <filesystem>

namespace kv::db {

class WorkFile {
 public:
  WorkFile() = default;
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  ~WorkFile();

  // Opens or creates `path`, locks it without waiting and empties it. False when it can't be
  // opened, when another holder has the lock (Busy) or when the locked file is no longer the one
  // under the name (Busy: another rewrite renamed it meanwhile).
  bool Take(const std::filesystem::path& path);
  int Descriptor() const { return fd_; }
  bool Busy() const { return busy_; }
  // Closes the descriptor (after the rename its lock sits on the database file itself).
  // Returns false when close reports an error.
  bool Release();

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace kv::db
