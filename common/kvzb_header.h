#pragma once
// The 8-byte header of a KVZB container, for the container's own sources: the magic "KVZB" (read
// in any letter case) and the expanded length, 32 bits little-endian.

#include <strings.h>

#include <array>
#include <cstdint>

namespace kv::common {

inline constexpr char kKvzbMagic[] = "KVZB";

inline bool HasKvzbMagic(const std::uint8_t* header) {
  return ::strncasecmp(reinterpret_cast<const char*>(header), kKvzbMagic, 4) == 0;
}

inline std::uint32_t KvzbStoredLength(const std::uint8_t* header) {
  return std::uint32_t(header[4]) | std::uint32_t(header[5]) << 8 | std::uint32_t(header[6]) << 16 |
         std::uint32_t(header[7]) << 24;
}

inline std::array<std::uint8_t, 8> MakeKvzbHeader(std::uint32_t length) {
  std::array<std::uint8_t, 8> header{};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(kKvzbMagic[i]);
    header[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  }
  return header;
}

}  // namespace kv::common
