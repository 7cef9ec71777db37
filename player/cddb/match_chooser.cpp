/*
 * Implements the two match choosers and the text shown for an entry. ChoiceHandOver guards its
 * lines, its choice and its pending flag with one mutex: Choose fills the lines and waits on the
 * condition variable, and Answer stores the choice and wakes it.
 */
#include "player/cddb/match_chooser.h"

#include <chrono>

namespace kv::cddb {

std::string MatchEntryText(const std::string& line) {
  std::size_t from = 0;
  // Skips at most two spaces: "rock 0c016602 Artist / Title" gives "Artist / Title", and a line
  // with one space gives the part after it.
  for (int spaces = 0; spaces < 2; ++spaces) {
    const auto space = line.find(' ', from);
    if (space == std::string::npos) break;
    from = space + 1;
  }
  return line.substr(from);
}

std::string NthMatchChooser::Choose(const std::vector<std::string>& lines) {
  // Index 0 is the status line, so n = 1 takes lines[1]. With n = 3, four lines give lines[3] and
  // three lines give an empty choice.
  if (n_ < 1 || static_cast<std::size_t>(n_) >= lines.size()) return {};
  return lines[static_cast<std::size_t>(n_)];
}

std::string ChoiceHandOver::Choose(const std::vector<std::string>& lines) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_ = lines;
    chosen_.clear();
    pending_ = true;
  }
  // Called outside the lock, so the window can call Lines or Pending at once without blocking.
  if (announce_) announce_();
  std::unique_lock<std::mutex> lock(mutex_);
  while (pending_) {
    if (cancel_ && cancel_->load()) {
      pending_ = false;
      return {};
    }
    // The 200 ms wake-ups let a cancel that comes without any notify still end the wait.
    answered_.wait_for(lock, std::chrono::milliseconds(200));
  }
  return chosen_;
}

bool ChoiceHandOver::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_;
}

std::vector<std::string> ChoiceHandOver::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void ChoiceHandOver::Answer(std::string chosen) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    chosen_ = std::move(chosen);
    pending_ = false;
  }
  answered_.notify_all();
}

}  // namespace kv::cddb
