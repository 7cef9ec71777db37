/*
 * Builds CD-TEXT pack bytes for the tests. CdTextPacks writes each block in turn as title packs
 * (type 0x80), performer packs (0x81) and one size pack (0x8F), with a sequence counter that
 * restarts at 0 in every block. AddTexts joins one type's texts, each ended by NUL, into a single
 * run and cuts it into 12-byte chunks. AddPack turns each chunk into an 18-byte pack with its CRC
 * stored high byte first.
 */
#include "tests/playback/cd_text_writer.h"

#include <algorithm>

#include "player/playback/cd_text_packs.h"

namespace kv::playback::fakes {
namespace {

void AddPack(std::string& out, unsigned char type, int track, int& seq, int block, int charPos,
             const std::string& text12) {
  std::string pack(18, '\0');
  pack[0] = static_cast<char>(type);
  pack[1] = static_cast<char>(track);
  pack[2] = static_cast<char>(seq++ & 0xFF);
  // The position saturates at 15, so a text's 16th and later characters all say 15.
  pack[3] = static_cast<char>((block << 4) | std::min(charPos, 15));
  std::copy(text12.begin(), text12.end(), pack.begin() + 4);
  const std::uint16_t crc = CdTextPackCrc(reinterpret_cast<const unsigned char*>(pack.data()));
  pack[16] = static_cast<char>(crc >> 8);
  pack[17] = static_cast<char>(crc & 0xFF);
  out += pack;
}

// A chunk takes the track and position of its first byte. For example, titles "Disc" and "One"
// give the run "Disc\0One\0": one chunk from track 0, position 0.
void AddTexts(std::string& out, unsigned char type, const std::vector<std::string>& texts, int& seq, int block) {
  if (texts.empty()) return;
  std::string run;
  std::vector<int> owner;  // the track each byte of the run belongs to
  std::vector<int> position;
  for (size_t t = 0; t < texts.size(); ++t) {
    for (size_t i = 0; i <= texts[t].size(); ++i) {
      run += i < texts[t].size() ? texts[t][i] : '\0';
      owner.push_back(static_cast<int>(t));
      position.push_back(static_cast<int>(i));
    }
  }
  for (size_t at = 0; at < run.size(); at += 12) {
    std::string chunk = run.substr(at, 12);
    chunk.resize(12, '\0');
    AddPack(out, type, owner[at], seq, block, position[at], chunk);
  }
}

}  // namespace

std::string CdTextPacks(const std::vector<CdTextBlock>& blocks) {
  std::string out;
  for (const CdTextBlock& b : blocks) {
    int seq = 0;
    AddTexts(out, 0x80, b.titles, seq, b.block);
    AddTexts(out, 0x81, b.performers, seq, b.block);
    // The block's size information: its character code and first and last track.
    std::string size(12, '\0');
    size[0] = static_cast<char>(b.charCode);
    size[1] = 1;
    // This is at least 1, so a block with only a disc title still names track 1 as its last.
    size[2] = static_cast<char>(std::max<size_t>(b.titles.size(), 2) - 1);
    AddPack(out, 0x8F, 0, seq, b.block, 0, size);
  }
  return out;
}

}  // namespace kv::playback::fakes
