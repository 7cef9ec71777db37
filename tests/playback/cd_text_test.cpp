// CD-TEXT as drives and CDTEXTFILE files hold it, decoded into Windows-1252 titles; and the text
// rule shared with CUE sheets (UTF-8 converted, other bytes kept, '?' where there is no form).

#include <gtest/gtest.h>

#include "player/playback/cd_text_packs.h"
#include "player/playback/disc_text.h"
#include "tests/playback/cd_text_writer.h"

namespace kv::playback {
namespace {

using fakes::CdTextBlock;
using fakes::CdTextPacks;

DiscText Decode(const std::string& bytes) {
  auto text = DecodeCdTextPacks(bytes);
  EXPECT_TRUE(text);
  return text.value_or(DiscText{});
}

TEST(CdTextTest, Crc16IsTheStandardOne) {
  EXPECT_EQ(Crc16("123456789"), 0x31C3);  // the published check value of this CRC
  EXPECT_EQ(Crc16(""), 0);
}

TEST(CdTextTest, TitlesAndPerformerOfADisc) {
  CdTextBlock block;
  block.titles = {"An Album With A Long Name", "One", "", "Three, the longest title of the three by far"};
  block.performers = {"The Band"};
  const std::string packs = CdTextPacks({block});
  for (const std::string& bytes : {packs, std::string("\x00\x00\x00\x00", 4) + packs, packs + '\0'}) {
    const DiscText text = Decode(bytes);
    EXPECT_EQ(text.title, "An Album With A Long Name");
    EXPECT_EQ(text.artist, "The Band");
    EXPECT_EQ(text.trackTitles,
              (std::vector<std::string>{"One", "", "Three, the longest title of the three by far"}));
  }
}

TEST(CdTextTest, CharacterCodes) {
  struct Case {
    const char* what;
    unsigned char code;
    std::string title;
    std::string expected;
  };
  const Case cases[] = {
      {"ISO-8859-1 letters are the same in Windows-1252", 0x00, "Caf\xe9 \xc0 la carte", "Caf\xe9 \xc0 la carte"},
      {"ISO-8859-1 controls go", 0x00, "A\x85" "B\x9f", "AB"},
      {"ASCII has no letters above 0x7F", 0x01, "Caf\xe9", "Caf?"},
  };
  for (const Case& c : cases) {
    CdTextBlock block;
    block.charCode = c.code;
    block.titles = {c.title, "x"};
    EXPECT_EQ(Decode(CdTextPacks({block})).title, c.expected) << c.what;
  }
}

TEST(CdTextTest, ATabRepeatsTheTitleBefore) {
  CdTextBlock block;
  block.titles = {"Disc", "Part", "\t", "Other"};
  EXPECT_EQ(Decode(CdTextPacks({block})).trackTitles, (std::vector<std::string>{"Part", "Part", "Other"}));
}

TEST(CdTextTest, OnlyTheFirstLanguageAndSoundPacksCount) {
  CdTextBlock english;
  english.titles = {"Disc", "First title", "Second title", "Third title here", "Fourth"};
  CdTextBlock other = english;
  other.block = 1;
  other.titles = {"Disque", "Premier", "Second", "Troisieme", "Quatrieme"};
  std::string packs = CdTextPacks({english, other});
  // Damage the third pack, which holds the end of track 2's title and the start of track 3's:
  // both are lost, the next title is found again by the following pack's track and position.
  const size_t damaged = 2 * 18;
  ASSERT_EQ(packs[damaged + 1], 2);
  packs[damaged + 6] ^= 0x20;
  const DiscText text = Decode(packs);
  EXPECT_EQ(text.title, "Disc");
  EXPECT_EQ(text.trackTitles, (std::vector<std::string>{"First title", "", "", "Fourth"}));
  // Undamaged, every title of the first language.
  EXPECT_EQ(Decode(CdTextPacks({english, other})).trackTitles,
            (std::vector<std::string>{"First title", "Second title", "Third title here", "Fourth"}));
}

TEST(CdTextTest, ALongTitleWithALostMiddleIsDropped) {
  // 40 characters run over four packs; from the third on the position field stays at 15, so a
  // lost pack there must not splice the ends together.
  CdTextBlock block;
  block.titles = {"0123456789abcdefghijABCDEFGHIJ0123456789", "After"};
  for (size_t damaged : {1u, 2u}) {
    std::string packs = CdTextPacks({block});
    ASSERT_EQ(packs[damaged * 18 + 1], 0);
    packs[damaged * 18 + 6] ^= 0x20;
    const auto text = DecodeCdTextPacks(packs);
    ASSERT_TRUE(text) << damaged;
    EXPECT_EQ(text->title, "") << damaged;
    EXPECT_EQ(text->trackTitles, (std::vector<std::string>{"After"})) << damaged;
  }
}

TEST(CdTextTest, DoubleByteTextIsLeftOut) {
  CdTextBlock block;
  block.titles = {"Disc", "One"};
  std::string packs = CdTextPacks({block});
  packs[3] = static_cast<char>(packs[3] | 0x80);  // the first title pack says double-byte
  const uint16_t crc = CdTextPackCrc(reinterpret_cast<const unsigned char*>(packs.data()));
  packs[16] = static_cast<char>(crc >> 8);
  packs[17] = static_cast<char>(crc & 0xFF);
  EXPECT_FALSE(DecodeCdTextPacks(packs));
}

TEST(CdTextTest, WhatIsNoCdTextGivesNothing) {
  CdTextBlock empty;
  empty.titles = {"", ""};
  const std::string packs = CdTextPacks({{0x00, 0, {"Disc", "One"}, {}}});
  const std::string cases[] = {
      "",
      "hello",
      packs.substr(0, packs.size() - 3),          // not whole packs
      std::string(18 * 4, '\0'),                  // no pack types
      CdTextPacks({empty}),                       // no text in it
      std::string(kMaxCdTextBytes + 1, '\x80'),   // more than a disc can hold
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(DecodeCdTextPacks(bytes)) << bytes.size();
}

TEST(CdTextTest, AnEndlessTextIsCutAt160) {
  CdTextBlock block;
  block.titles = {std::string(5000, 'x'), "After"};
  const DiscText text = Decode(CdTextPacks({block}));
  EXPECT_EQ(text.title, std::string(160, 'x'));
  EXPECT_EQ(text.trackTitles, (std::vector<std::string>{"After"}));
}

TEST(DiscTextTest, TextsToWindows1252) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"ASCII", "Plain", "Plain"},
      {"UTF-8 with Windows-1252 forms", "M\xc3\xb6tley Cr\xc3\xbc" "e \xe2\x82\xac", "M\xf6tley Cr\xfc" "e \x80"},
      {"UTF-8 beyond Windows-1252", "\xe6\x97\xa5\xe6\x9c\xac Disc", "?? Disc"},
      {"Latin-1 bytes are no UTF-8: kept", "Caf\xe9", "Caf\xe9"},
      // Bytes shaped like UTF-8 that strict UTF-8 refuses: Windows-1252 text, kept as it is.
      {"overlong three-byte form", "\xe0\x80\xaf Hits", "\xe0\x80\xaf Hits"},
      {"a surrogate", "Jos\xed\xa0\x80", "Jos\xed\xa0\x80"},
      {"a lead byte beyond U+10FFFF", "\xf5\x80\x80\x80 Live", "\xf5\x80\x80\x80 Live"},
      {"controls and outer blanks go", "  Tab\there\r\n ", "Tabhere"},
      {"blanks only", "   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DiscTextToAnsi(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace kv::playback
