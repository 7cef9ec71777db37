#pragma once
// DatabaseOwner: the one way several threads reach one Database. The Database itself is
// single-threaded by contract; the owner makes that hold when a worker (a batch lookup, an import,
// a pack, a search) and the player's own disc reading use it at once: every step runs alone, one
// after the other, on the thread that asked for it.
//
// Long steps (RunLong: a pack, an import, a search or an export worker's body) may take seconds;
// a save asked meanwhile does not wait for them: a copy of the disc is kept and written, in the
// order asked, as soon as the long step ends (still before any other step), and the save reports
// success at once (the disc's Modified flag is cleared then). A kept save whose write fails is
// tried again when the next step ends. Other steps asked meanwhile wait.
//
// Threads: every member may be called from any thread. A step that calls back into the owner on
// its own thread (a disc saved on Reset inside a lookup, the automatic pack inside a save) runs at
// once as part of the step. A worker held at its pause gate inside a long step still holds the
// owner: the user-interface thread then only saves (which never waits), as the database dialogs
// pause the player's other database steps while they are open.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "player/database/database.h"
#include "player/database/record_saver.h"

namespace kv::db {

class DatabaseOwner : public RecordSaver {
 public:
  explicit DatabaseOwner(Database& db) : db_(db) {}
  ~DatabaseOwner() override;  // writes the saves still kept
  DatabaseOwner(const DatabaseOwner&) = delete;
  DatabaseOwner& operator=(const DatabaseOwner&) = delete;

  // Runs `step(database)` alone; waits while another step runs. Returns what the step returns.
  template <typename Step>
  decltype(auto) Run(Step&& step) {
    return Hold(false, std::forward<Step>(step));
  }
  // The same for a long step: saves asked while it runs are kept and written after it.
  template <typename Step>
  decltype(auto) RunLong(Step&& step) {
    return Hold(true, std::forward<Step>(step));
  }

  // The player's and the workers' disc steps.
  bool LoadFromDatabase(CDisqueObject& disc);
  bool SaveToDatabase(CDisqueObject& disc) override;

  // Saves kept for writing after the running long step.
  std::size_t PendingSaves() const;
  // Whether a long step runs now (on any thread): the user-interface thread then leaves its own
  // disc reads for later, since they would wait until the step ends.
  bool LongStepRunning() const;

 private:
  template <typename Step>
  decltype(auto) Hold(bool isLong, Step&& step) {
    if (HeldHere()) return step(db_);
    Acquire(isLong);
    struct Releaser {
      DatabaseOwner& owner;
      ~Releaser() { owner.Release(); }
    } releaser{*this};
    return step(db_);
  }
  bool HeldHere() const;
  void Acquire(bool isLong);
  // Writes the kept saves, then lets the next step in.
  void Release();

  Database& db_;
  mutable std::mutex state_;
  std::condition_variable free_;
  bool busy_ = false;      // a step runs
  bool long_ = false;      // ... and it is a long one
  std::thread::id holder_;
  std::deque<std::unique_ptr<CDisqueObject>> kept_;
};

}  // namespace kv::db
