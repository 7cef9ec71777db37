/*
 * Lets one step at a time use the Database by means of a mutex-guarded busy flag and a condition
 * variable: Acquire waits until no step runs and records the holding thread, and Release lets the
 * next step in. The stored thread id lets nested calls from inside a step run directly instead of
 * waiting on themselves. During a long step, SaveToDatabase keeps a copy in kept_ instead of
 * waiting, and Release writes those copies before it frees the owner.
 */
#include "player/database/database_owner.h"

namespace kv::db {

DatabaseOwner::~DatabaseOwner() {
  // Waits for any running step to end, then Release writes whatever is still kept, so no kept save
  // is lost at destruction.
  Acquire(false);
  Release();
}

bool DatabaseOwner::HeldHere() const {
  std::lock_guard<std::mutex> lock(state_);
  // True only for the thread that acquired the owner, so a step's own nested calls skip Acquire.
  return busy_ && holder_ == std::this_thread::get_id();
}

void DatabaseOwner::Acquire(bool isLong) {
  std::unique_lock<std::mutex> lock(state_);
  // The predicate guards against spurious wakeups; a waiter goes on only once busy_ is false.
  free_.wait(lock, [this] { return !busy_; });
  busy_ = true;
  long_ = isLong;
  holder_ = std::this_thread::get_id();
}

void DatabaseOwner::Release() {
  // The kept saves go first, in the order asked; new saves wait meanwhile (long_ is off), so
  // none overtakes them. One that fails is tried again when the next step ends.
  std::deque<std::unique_ptr<CDisqueObject>> failed;
  for (;;) {
    std::unique_ptr<CDisqueObject> disc;
    {
      std::lock_guard<std::mutex> lock(state_);
      // long_ is cleared at once, so saves arriving from now on wait instead of being queued
      // behind a step that has already ended.
      long_ = false;
      if (kept_.empty()) {
        // Failed saves are put back only after the queue is empty, so each one is tried once per
        // Release instead of looping forever.
        kept_ = std::move(failed);
        busy_ = false;
        holder_ = std::thread::id();
        break;
      }
      disc = std::move(kept_.front());
      kept_.pop_front();
    }
    // The write runs outside the mutex with busy_ still set, so other threads can query the state
    // but no other step can start.
    if (!db_.SaveToDatabase(*disc)) failed.push_back(std::move(disc));
  }
  free_.notify_all();
}

bool DatabaseOwner::LoadFromDatabase(CDisqueObject& disc) {
  return Run([&](Database& db) { return db.LoadFromDatabase(disc); });
}

bool DatabaseOwner::SaveToDatabase(CDisqueObject& disc) {
  if (HeldHere()) return db_.SaveToDatabase(disc);
  {
    std::unique_lock<std::mutex> lock(state_);
    // A save goes ahead when the owner is free or when a long step holds it; while a short step
    // runs, it waits.
    free_.wait(lock, [this] { return !busy_ || long_; });
    if (busy_) {
      if (disc.CddbId == 0 && disc.InternalId == 0) return false;  // never written
      auto copy = std::make_unique<CDisqueObject>();
      copy->CopyFrom(disc);
      kept_.push_back(std::move(copy));
      // Modified is cleared so the caller treats the disc as saved; the copy is written later,
      // when Release runs.
      disc.Modified = 0;
      return true;
    }
    busy_ = true;
    holder_ = std::this_thread::get_id();
  }
  struct Releaser {
    DatabaseOwner& owner;
    ~Releaser() { owner.Release(); }
  } releaser{*this};
  return db_.SaveToDatabase(disc);
}

bool DatabaseOwner::LongStepRunning() const {
  std::lock_guard<std::mutex> lock(state_);
  return busy_ && long_;
}

std::size_t DatabaseOwner::PendingSaves() const {
  std::lock_guard<std::mutex> lock(state_);
  return kept_.size();
}

}  // namespace kv::db
