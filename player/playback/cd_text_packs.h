#pragma once
// CD-TEXT as a drive reports it and as CDTEXTFILE files hold it: packs of 18 bytes (type, track,
// sequence, block and character position, 12 bytes of text, CRC), optionally behind the 4-byte
// header the drive puts in front. Only the first block (the first language) and the TITLE and
// PERFORMER packs are read; a pack whose CRC is wrong is left out, double-byte text is left out,
// and every text is cut at 160 characters. Any bytes give a result or nothing, never more.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "player/playback/disc_text.h"

namespace kv::playback {

// The most a CD-TEXT can be: 8 blocks of 256 packs, with the header and a closing byte.
inline constexpr std::size_t kMaxCdTextBytes = 8 * 256 * 18 + 5;

// nullopt when the bytes are no CD-TEXT or hold no title.
std::optional<DiscText> DecodeCdTextPacks(std::string_view bytes);

// CRC-16 with polynomial 0x1021, starting at 0, bits taken highest first (XMODEM's).
std::uint16_t Crc16(std::string_view bytes);
// The CRC a pack carries in its last two bytes (high byte first): Crc16 of its first 16, inverted.
std::uint16_t CdTextPackCrc(const unsigned char* pack16);

}  // namespace kv::playback
