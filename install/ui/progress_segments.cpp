#include "install/ui/progress_segments.h"

#include <algorithm>

namespace kv::install::ui {

int LitSegments(std::int64_t done, std::int64_t total, int segments) {
  if (total <= 0 || done <= 0 || segments <= 0) return 0;
  // Done past the total lights all; clamping first keeps 2 x done x N within the total's range.
  const auto d = static_cast<std::uint64_t>(std::min(done, total));
  const auto t = static_cast<std::uint64_t>(total);
  const auto n = static_cast<std::uint64_t>(segments);
  const std::uint64_t lit = ((2 * d * n + 1) / t) / 2;
  return static_cast<int>(std::min(lit, n));
}

}  // namespace kv::install::ui
