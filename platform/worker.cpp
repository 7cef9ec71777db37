/*
 * Implements the parts a long operation shares: a gate the worker waits at, a mutex-guarded status
 * text, a thread owner that joins before it restarts or dies, and RunAndWait, which starts a
 * worker and calls a tick callback until that worker signals its end. Hold, Release and Pass all
 * go through one mutex, so a Hold before the worker's next Pass always stops it there.
 */
#include "platform/worker.h"

#include <chrono>
#include <pthread.h>
#include <sched.h>

namespace kv::platform {

void PauseGate::Hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void PauseGate::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
  }
  // Notifying after the lock is dropped means woken waiters do not block again at once on a mutex
  // still held here.
  released_.notify_all();
}

bool PauseGate::IsHeld() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_;
}

void PauseGate::Pass() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is checked under the lock before any wait, so a Release that came first lets the
  // worker through, and a spurious wakeup while held waits again.
  released_.wait(lock, [this] { return !held_; });
}

void WorkerBlock::SetStatus(std::string text) {
  std::lock_guard<std::mutex> lock(statusMutex_);
  status_ = std::move(text);
}

std::string WorkerBlock::Status() const {
  std::lock_guard<std::mutex> lock(statusMutex_);
  return status_;
}

WorkerThread::~WorkerThread() { Join(); }

void WorkerThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void WorkerThread::Start(WorkerBlock& block, std::function<void(WorkerBlock&)> body, ThreadPriority priority) {
  // Assigning over a joinable std::thread calls std::terminate, so any earlier run must be joined
  // first.
  Join();
  // Cleared before the new thread exists, so a window polling `done` never sees the previous run's
  // true as this run's end.
  block.done.store(false);
  thread_ = std::thread([&block, body = std::move(body), priority] {
    if (priority == ThreadPriority::Idle) {
      sched_param p {};
      // The return value is not checked: when the call fails the thread keeps the policy it
      // inherited.
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &p);
    }
    // "Highest" is best effort: raising priority needs rights an ordinary user lacks.
    body(block);
    block.done.store(true);
  });
}

void RunAndWait(WorkerBlock& block, std::function<void(WorkerBlock&)> body,
                const std::function<void(const WorkerBlock&)>& onTick, int tickMs) {
  // Woken by the worker's end, not by the next tick.
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  WorkerThread thread;
  thread.Start(
      block,
      [&](WorkerBlock& b) {
        body(b);
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ended.notify_all();
      },
      ThreadPriority::Normal);
  {
    std::unique_lock<std::mutex> lock(mutex);
    // wait_for with a predicate returns true once `finished` is set and false on a timeout, which
    // is a tick; e.g. a 250 ms body with tickMs 100 ticks at about 100 and 200 ms, then returns at
    // 250 ms rather than 300.
    while (!ended.wait_for(lock, std::chrono::milliseconds(tickMs), [&] { return finished; })) {
      if (!onTick) continue;
      // Unlocked during the callback so that the worker, which must take this mutex to set
      // `finished`, is not delayed by a slow tick.
      lock.unlock();
      onTick(block);
      lock.lock();
    }
  }
  // `finished` is set before the worker stores `done`, so the join is needed before the last tick
  // can read `done` as true.
  thread.Join();
  if (onTick) onTick(block);
}

}  // namespace kv::platform
