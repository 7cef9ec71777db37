#pragma once
// Writes CD-TEXT packs the way a disc or a CDTEXTFILE holds them (tests only): the texts of one
// pack type run on from pack to pack, each ended by NUL; a pack's track number names the text its
// first character belongs to; the first block's size packs say the character code.

#include <string>
#include <vector>

namespace kv::playback::fakes {

struct CdTextBlock {
  unsigned char charCode = 0x00;        // 0x00 ISO-8859-1, 0x01 ASCII
  int block = 0;                        // 0 to 7: the language
  std::vector<std::string> titles;      // [0] the disc, [n] track n
  std::vector<std::string> performers;  // likewise
};

// The packs of `blocks`, 18 bytes each with their CRC.
std::string CdTextPacks(const std::vector<CdTextBlock>& blocks);

}  // namespace kv::playback::fakes
