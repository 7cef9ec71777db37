/*
 * Checks the conversions between UTF-8, UTF-16 and the single-byte ANSI code page: lossless round
 * trips, '?' for characters without a byte or broken input, strict UTF-8 checks whose exact
 * conversion yields nullopt instead of '?', and which single bytes IsAnsiText accepts.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(CodePageTest, RoundTripOfEveryByte) {
  std::string all;
  // Byte 0 is left out. The other 255 bytes, even those IsAnsiText refuses further down, must come
  // back unchanged through UTF-8.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodePageTest, KnownCharacters) {
  EXPECT_EQ(AnsiToUtf8("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC 5"), "\x80 5");
}

TEST(CodePageTest, WhatDoesNotFitBecomesQuestionMark) {
  EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "?");         // a CJK character
  // A cut sequence or a bad lead byte each become one '?', and the bytes after it are kept.
  EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");               // cut sequence
  EXPECT_EQ(Utf8ToAnsi("\xFF" "b"), "?b");            // invalid lead byte
  // From UTF-16, each character without a byte gives one '?', even one spread over a surrogate
  // pair.
  EXPECT_EQ(Utf16ToAnsi(u"A\u00E9\u4E2D\U0001F600"), "A\xE9??");
}

TEST(CodePageTest, StrictUtf8AndExactConversion) {
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
    std::optional<std::string> ansi;
  };
  const Case cases[] = {
      {"ASCII", "Plain text", true, "Plain text"},
      {"Latin letters", "Muszik\xC3\xA1s", true, "Muszik\xE1s"},
      {"euro and quotes", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", true, "\x80 \x93q\x94"},
      {"CJK has no byte", "\xE4\xB8\xAD", true, std::nullopt},
      {"C1 control has no byte", "a\xC2\x81", true, std::nullopt},
      {"emoji (four bytes)", "\xF0\x9F\x98\x80", true, std::nullopt},
      {"overlong slash", "\xC0\xAF", false, std::nullopt},
      {"overlong three bytes", "\xE0\x80\xAF", false, std::nullopt},
      {"surrogate", "\xED\xA0\x80", false, std::nullopt},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, std::nullopt},
      {"cut sequence", "a\xC3", false, std::nullopt},
      {"stray continuation", "\x80", false, std::nullopt},
      {"Latin-1 byte", "Caf\xE9", false, std::nullopt},
      {"five-byte form", "\xF8\x80\x80\x80\xAF", false, std::nullopt},
  };
  // Valid UTF-8 may still have no exact conversion, while invalid UTF-8 never has one.
  for (const Case& k : cases) {
    EXPECT_EQ(IsValidUtf8(k.text), k.utf8) << k.what;
    EXPECT_EQ(Utf8ToAnsiExactly(k.text), k.ansi) << k.what;
  }
}

TEST(CodePageTest, UnassignedBytesAreNoAnsiText) {
  for (int b = 1; b < 256; ++b) {
    // The five listed bytes are expected to fail IsAnsiText; every other non-zero byte is expected
    // to pass.
    const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    EXPECT_EQ(IsAnsiText(std::string(1, static_cast<char>(b))), !unassigned) << b;
  }
}

}  // namespace
}  // namespace kv::platform
