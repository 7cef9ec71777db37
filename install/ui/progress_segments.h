#pragma once
// The progress bar's lit segments: L = ((2 x done x N + 1) / total) / 2, at most N, in unsigned
// 64-bit integers (32 bits overflow past about 46 MB with 46 segments; 64 bits hold totals up to
// 2^64 / 2N, some 10^17 bytes). A total of 0 or less lights nothing, as does done below 0; done
// past the total lights all. Pure; any thread.

#include <cstdint>

namespace kv::install::ui {

int LitSegments(std::int64_t done, std::int64_t total, int segments);

}  // namespace kv::install::ui
