/*
 * Window-crossing paths of ByteSource, plus the memory source whose single window is the whole
 * buffer.
 */
#include "player/database/byte_source.h"

#include <algorithm>

namespace kv::db {

// Copies what the window holds, then asks NextWindow for more until n bytes are done. On failure,
// part of out may already be filled and the position has moved.
bool ByteSource::ReadSlow(void* out, std::size_t n) {
  auto* dst = static_cast<std::uint8_t*>(out);
  while (n > 0) {
    std::size_t have = static_cast<std::size_t>(end_ - cur_);
    if (have == 0) {
      if (!NextWindow()) return false;
      continue;
    }
    std::size_t take = std::min(have, n);
    std::memcpy(dst, cur_, take);
    cur_ += take;
    dst += take;
    n -= take;
  }
  return true;
}

// Same walk without copying; the take is clamped to the window, so a 64-bit n is safe.
bool ByteSource::Skip(std::uint64_t n) {
  while (n > 0) {
    std::size_t have = static_cast<std::size_t>(end_ - cur_);
    if (have == 0) {
      if (!NextWindow()) return false;
      continue;
    }
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(have, n));
    cur_ += take;
    n -= take;
  }
  return true;
}

MemorySource::MemorySource(std::string_view bytes) {
  // One window starting at position 0, so NextWindow's false marks the end.
  SetWindow(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
}

}  // namespace kv::db
