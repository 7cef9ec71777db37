/*
 * Converts an MSF address to and from the status-item form, one byte per field, keeping only each
 * field's low 8 bits; for example, 0:02.00 packs to 0x000200.
 */
#include "player/playback/cd_types.h"

namespace kv::playback {

uint32_t PackMsf(const Msf& m) {
  return (static_cast<uint32_t>(m.minute) & 0xFF) | ((static_cast<uint32_t>(m.second) & 0xFF) << 8) |
         ((static_cast<uint32_t>(m.frame) & 0xFF) << 16);
}

Msf UnpackMsf(uint32_t packed) {
  return Msf{static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
             static_cast<int>((packed >> 16) & 0xFF)};
}

}  // namespace kv::playback
