/*
 * Turns the whole-lookup deadline into time-outs for each exchange, and words the message shown
 * when the deadline ran out. Each exchange gets only what the earlier ones left.
 */
#include "player/cddb/lookup_deadline.h"

#include <algorithm>
#include <cstdio>

namespace kv::cddb {

net::HttpOptions LookupDeadline::Bound(net::HttpOptions http) const {
  // Rounded up, so an exchange never gives up before the lookup's end (and Passed() holds then).
  const auto left = std::max(std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()),
                             std::chrono::milliseconds(0));
  // The time-outs are only ever lowered, never raised: a 10 s exchange time-out with 4 s left
  // becomes 4 s, and with 30 s left it stays 10 s.
  http.limits.exchangeTimeout = std::min(http.limits.exchangeTimeout, left);
  http.limits.connectTimeout = std::min(http.limits.connectTimeout, left);
  return http;
}

std::string LookupLimitMessage(std::chrono::milliseconds limit) {
  char text[96];
  const long long ms = limit.count();
  // Whole seconds are printed rounded to the nearest second: 60000 ms gives "60 s" and 12400 ms
  // gives "12 s". Below 10 s, a fraction is shown with one decimal: 2500 ms gives "2.5 s".
  if (ms % 1000 == 0 || ms >= 10000)
    std::snprintf(text, sizeof text, "the CDDB server did not answer within %lld s, the limit of one lookup",
                  (ms + 500) / 1000);
  else
    std::snprintf(text, sizeof text, "the CDDB server did not answer within %.1f s, the limit of one lookup",
                  static_cast<double>(ms) / 1000.0);
  return text;
}

}  // namespace kv::cddb
