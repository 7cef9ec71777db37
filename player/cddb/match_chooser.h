#pragma once
// The choice among close matches of a "cddb query" answer. The lookup worker asks; a window, the
// terminal tool or a test answers.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kv::cddb {

class MatchChooser {
 public:
  virtual ~MatchChooser() = default;
  // `lines` is the whole answer, status line first; the entries are lines[1...]. Returns the
  // chosen entry's whole line, or an empty text when the user cancels.
  virtual std::string Choose(const std::vector<std::string>& lines) = 0;
};

// The text shown for an entry: the line after its first and second space (the "artist / title"
// part of "category discid artist / title"); where a space is missing, the rest unchanged.
std::string MatchEntryText(const std::string& line);

// Takes the n-th entry (1-based); cancels when there is no such entry.
class NthMatchChooser : public MatchChooser {
 public:
  explicit NthMatchChooser(int n) : n_(n) {}
  std::string Choose(const std::vector<std::string>& lines) override;

 private:
  int n_;
};

// Hands the choice from the worker to the user-interface thread: the worker publishes the lines,
// sets the pending flag and calls `announce` (which posts to the window); it then waits, without
// spinning, until the window calls Answer, or until `cancel` is set (an empty choice).
// Thread rules: Choose on the worker only; Pending, Lines and Answer on the window's thread.
class ChoiceHandOver : public MatchChooser {
 public:
  ChoiceHandOver(std::function<void()> announce, const std::atomic<bool>* cancel = nullptr)
      : announce_(std::move(announce)), cancel_(cancel) {}
  std::string Choose(const std::vector<std::string>& lines) override;

  bool Pending() const;
  // The answer's lines while a choice is pending.
  std::vector<std::string> Lines() const;
  // Stores the chosen line (empty: cancelled) and clears the pending flag, in that order.
  void Answer(std::string chosen);

 private:
  std::function<void()> announce_;
  const std::atomic<bool>* cancel_;
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  bool pending_ = false;
  std::vector<std::string> lines_;
  std::string chosen_;
};

}  // namespace kv::cddb
