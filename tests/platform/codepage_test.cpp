#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(CodePageTest, RoundTripOfEveryByte) {
  std::string all;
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
  EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");               // cut sequence
  EXPECT_EQ(Utf8ToAnsi("\xFF" "b"), "?b");            // invalid lead byte
  EXPECT_EQ(Utf16ToAnsi(u"A\u00E9\u4E2D\U0001F600"), "A\xE9??");
}

}  // namespace
}  // namespace kv::platform
