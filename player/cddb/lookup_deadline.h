#pragma once
// The limit of one whole lookup: a slow server must not hold a lookup for the sum of its exchanges'
// own limits. The time runs from the start of the lookup; the user's choice among close matches
// does not count; each exchange gets what is left as its own limit.
//
// Thread rules: belongs to the lookup's worker thread.

#include <chrono>
#include <string>

#include "player/net/http_options.h"

namespace kv::cddb {

// The limit of one lookup unless the caller gives another.
inline constexpr std::chrono::milliseconds kLookupLimit{60000};

class LookupDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LookupDeadline(std::chrono::milliseconds limit) : limit_(limit), end_(Clock::now() + limit) {}

  // `http` with its connect and exchange time-outs cut to the time left (none when it has run out).
  net::HttpOptions Bound(net::HttpOptions http) const;
  bool Passed() const { return Clock::now() >= end_; }
  // Moves the end by the time spent since `since` (a wait for the user).
  void Exclude(Clock::time_point since) { end_ += Clock::now() - since; }
  std::chrono::milliseconds Limit() const { return limit_; }

 private:
  std::chrono::milliseconds limit_;
  Clock::time_point end_;
};

// "the CDDB server did not answer within 60 s, the limit of one lookup" (tenths below 10 s).
std::string LookupLimitMessage(std::chrono::milliseconds limit);

}  // namespace kv::cddb
