#include "player/playback/cd_text_packs.h"

#include <algorithm>
#include <array>
#include <string>

namespace kv::playback {
namespace {

constexpr std::size_t kPack = 18;
constexpr unsigned char kTitle = 0x80;
constexpr unsigned char kPerformer = 0x81;
constexpr unsigned char kBlockSize = 0x8F;
constexpr std::size_t kMaxText = 160;
constexpr int kMaxTrack = 99;

bool IsPackType(unsigned char c) { return c >= 0x80 && c <= 0x8F; }

// Where the packs start in `bytes` and how many whole ones there are; false when it is none.
bool FindPacks(std::string_view bytes, std::size_t& first, std::size_t& count) {
  if (bytes.size() > kMaxCdTextBytes) return false;
  const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Whole packs, perhaps with one closing byte; the drive's header in front or not.
  if (bytes.size() % kPack <= 1 && bytes.size() >= kPack && IsPackType(at(0))) {
    first = 0;
  } else if (bytes.size() >= 4 + kPack && (bytes.size() - 4) % kPack <= 1 && IsPackType(at(4))) {
    first = 4;
  } else {
    return false;
  }
  count = (bytes.size() - first) / kPack;
  return true;
}

// The texts of one pack type: strings end with NUL; a pack's track number names the track of the
// text its first character belongs to, and its character position says how far into that text it
// is, so after a pack that was left out the texts are found again; a text whose start or middle was
// lost is dropped (the position stops at 15, so only a gap in the packs' sequence numbers shows a
// lost middle). A lone TAB means "as the track before".
class TextRun {
 public:
  void Pack(const unsigned char* pack, unsigned char charCode) {
    const int packTrack = pack[1] & 0x7F;
    const int charPos = pack[3] & 0x0F;
    const int sequence = pack[2];
    const bool follows = last_ < 0 || sequence == ((last_ + 1) & 0xFF);
    last_ = sequence;
    if (!follows || packTrack != track_ || charPos != std::min(length_, 15)) {
      text_.clear();
      track_ = packTrack;
      length_ = 0;
      broken_ = charPos != 0;
    }
    for (int i = 4; i < 16; ++i) {
      const unsigned char c = pack[i];
      if (c == 0) {
        End();
        continue;
      }
      ++length_;
      // ISO-8859-1 as it is; in ASCII or MS-JIS a byte above 0x7F has no single-byte form.
      if (text_.size() < kMaxText) text_ += static_cast<char>(charCode == 0x00 || c < 0x80 ? c : '?');
    }
  }

  std::array<std::string, kMaxTrack + 1> texts;  // [0] the disc, [n] track n

 private:
  void End() {
    if (track_ <= kMaxTrack && !broken_) {
      const auto at = static_cast<std::size_t>(track_);
      if (text_ == "\t") {
        if (at > 0) texts[at] = texts[at - 1];
      } else if (!text_.empty()) {
        texts[at] = Latin1ToAnsi(text_);
      }
    }
    text_.clear();
    length_ = 0;
    broken_ = false;
    if (track_ <= kMaxTrack) ++track_;
  }

  std::string text_;
  int track_ = 0;
  int length_ = 0;       // characters of the current text so far (beyond what is kept, too)
  bool broken_ = false;  // its start was in a pack that was left out
  int last_ = -1;        // the sequence number of the pack before
};

}  // namespace

std::uint16_t Crc16(std::string_view bytes) {
  std::uint16_t crc = 0;
  for (char byte : bytes) {
    crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(byte) << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

std::uint16_t CdTextPackCrc(const unsigned char* pack16) {
  return static_cast<std::uint16_t>(~Crc16(std::string_view(reinterpret_cast<const char*>(pack16), 16)));
}

std::optional<DiscText> DecodeCdTextPacks(std::string_view bytes) {
  std::size_t first = 0, count = 0;
  if (!FindPacks(bytes, first, count)) return std::nullopt;
  const auto* packs = reinterpret_cast<const unsigned char*>(bytes.data()) + first;
  const auto sound = [](const unsigned char* p) {
    const std::uint16_t stored = static_cast<std::uint16_t>(p[16] << 8 | p[17]);
    return stored == 0 || stored == CdTextPackCrc(p);  // some writers leave the CRC out
  };
  const auto inFirstBlock = [](const unsigned char* p) { return ((p[3] >> 4) & 0x07) == 0; };

  // The first block's character code: ISO-8859-1 unless its size pack says otherwise.
  unsigned char charCode = 0x00;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = packs + i * kPack;
    if (p[0] == kBlockSize && p[1] == 0 && inFirstBlock(p) && sound(p)) charCode = p[4];
  }
  TextRun titles, performers;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = packs + i * kPack;
    if (!inFirstBlock(p) || !sound(p) || (p[3] & 0x80) != 0) continue;  // another language, damaged, double-byte
    if (p[0] == kTitle) titles.Pack(p, charCode);
    if (p[0] == kPerformer) performers.Pack(p, charCode);
  }
  DiscText text;
  text.title = titles.texts[0];
  text.artist = performers.texts[0];
  int last = 0;
  for (int t = 1; t <= kMaxTrack; ++t)
    if (!titles.texts[static_cast<std::size_t>(t)].empty()) last = t;
  for (int t = 1; t <= last; ++t) text.trackTitles.push_back(titles.texts[static_cast<std::size_t>(t)]);
  if (text.Empty()) return std::nullopt;
  return text;
}

}  // namespace kv::playback
