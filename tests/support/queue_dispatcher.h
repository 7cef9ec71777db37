#pragma once
// A dispatcher for tests: posted calls wait in a queue until the test's own thread runs them, as a
// window's event loop would run them on the user-interface thread. Post may come from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/prompter.h"

namespace kv::test {

// Queued calls, run only when the test says so, on the test's thread.
class QueueDispatcher : public platform::Dispatcher {
 public:
  void Post(std::function<void()> fn) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(fn));
    }
    posted_.notify_all();
  }
  // Waits until at least `count` calls are queued.
  bool WaitForPending(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return posted_.wait_for(lock, std::chrono::seconds(10), [&] { return queue_.size() >= count; });
  }
  std::size_t Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
  }
  // Runs the queued calls, oldest first, each without the queue's lock held.
  void RunPending() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty()) return;
        fn = std::move(queue_.front());
        queue_.pop_front();
      }
      fn();
    }
  }
  // What a closed window's queue does: the calls are destroyed without running.
  void DropPending() {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      dropped.swap(queue_);
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace kv::test
