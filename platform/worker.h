#pragma once
// The long-operation pattern: a worker thread and the window that started it share a block of
// atomic fields. The worker writes result, counters and status, and sets `done` last; only the
// window sets `cancel`. While the window asks "really cancel?", it holds the worker at its gate:
// the worker passes the gate between items and waits there while it is held. A held worker holds
// no lock the window needs.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kv::platform {

// Mutex + condition variable; Hold/Release from the window, Pass from the worker.
class PauseGate {
 public:
  void Hold();
  void Release();
  bool IsHeld() const;
  // Returns at once unless held; then waits until released.
  void Pass();

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
};

struct WorkerBlock {
  std::atomic<int> result{0};
  std::atomic<bool> done{false};
  std::atomic<bool> cancel{false};   // set by the window only
  std::atomic<long long> progress{0};
  std::atomic<long long> total{0};
  PauseGate gate;

  // The status line; guarded because it is a text.
  void SetStatus(std::string text);
  std::string Status() const;
  // What the worker calls between items: waits while held, then tells whether to stop.
  bool ShouldStop() {
    gate.Pass();
    return cancel.load();
  }

 private:
  mutable std::mutex statusMutex_;
  std::string status_;
};

enum class ThreadPriority { Normal, Idle, Highest };

// Owns one worker thread; joins it when destroyed (never detaches).
class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs `body(block)` on a new thread at `priority`; `block.done` is set after `body` returns.
  // `block` must outlive the thread (it belongs to the window that started the worker).
  void Start(WorkerBlock& block, std::function<void(WorkerBlock&)> body,
             ThreadPriority priority = ThreadPriority::Idle);
  bool Running() const { return thread_.joinable(); }
  void Join();

 private:
  std::thread thread_;
};

// Runs a worker to its end on the calling thread's behalf, calling `onTick` every `tickMs`
// milliseconds meanwhile and once at the end (the terminal tool's progress bar; tests). Returns as
// soon as the worker ends, not at the next tick.
void RunAndWait(WorkerBlock& block, std::function<void(WorkerBlock&)> body,
                const std::function<void(const WorkerBlock&)>& onTick = {}, int tickMs = 100);

}  // namespace kv::platform
