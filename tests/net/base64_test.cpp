/*
 * Checks CBase64 against paired plain and encoded vectors in both directions, and round-trips
 * every byte value from four starting offsets. Further cases pin down how lenient the decoder is:
 * it skips white space and control bytes, ignores bit seven, accepts a short last group without
 * padding, treats padding as the end of a group, and reads an unknown character as zero bits.
 */
#include "player/net/base64.h"

#include <gtest/gtest.h>

namespace kv::net {
namespace {

struct Vector {
  const char* plain;
  const char* encoded;
};

// RFC 4648 section 10, and the proxy's user:password forms.
const Vector kVectors[] = {
    {"", ""},           {"f", "Zg=="},          {"fo", "Zm8="},
    {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},   {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"}, {":", "Og=="},      {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
};

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  for (const auto& v : kVectors) {
    EXPECT_EQ(CBase64::Encode(v.plain), v.encoded) << v.plain;
    EXPECT_EQ(CBase64::Decode(v.encoded), v.plain) << v.encoded;
  }
}

TEST(Base64Test, NullStringEncodesToNothing) { EXPECT_EQ(CBase64::Encode(nullptr), ""); }

TEST(Base64Test, EveryByteValueSurvivesARoundTrip) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Cutting 0 to 3 leading bytes gives lengths 256, 255, 254 and 253, whose remainders mod 3 are
  // 1, 0, 2 and 1, so every padding form is encoded.
  for (std::size_t cut = 0; cut <= 3; ++cut) {
    const std::string bytes = all.substr(cut);
    const std::string text = CBase64::Encode(bytes.data(), bytes.size());
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // The encoder always pads its output to whole groups of four characters.
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(CBase64::Decode(text), bytes);
  }
}

TEST(Base64Test, DecoderSkipsWhiteSpaceAndIgnoresBitSeven) {
  EXPECT_EQ(CBase64::Decode("Zm9v\r\nYmFy"), "foobar");
  EXPECT_EQ(CBase64::Decode(" Zm\t9v\vYm\fFy\x07\x08"), "foobar");
  std::string high = "Zm9vYmFy";
  // OR with 0x80 sets the high bit of every character; decoding must still give the same bytes.
  for (char& c : high) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80);
  EXPECT_EQ(CBase64::Decode(high), "foobar");
}

TEST(Base64Test, DecoderTakesAShortLastGroupWithoutPadding) {
  EXPECT_EQ(CBase64::Decode("Zm8"), "fo");
  EXPECT_EQ(CBase64::Decode("Zg"), "f");
  // One character holds only 6 bits, less than a byte, so it decodes to nothing.
  EXPECT_EQ(CBase64::Decode("Z"), "");
}

TEST(Base64Test, PaddingEndsEachGroupAndStrayBytesCountAsZeroBits) {
  // Padding is never data: no zero bytes for "=", and a group after it starts afresh.
  EXPECT_EQ(CBase64::Decode("Og=="), ":");
  // "Zg==" yields one byte and ends its group; "Zm8=" then starts a fresh group and yields two.
  EXPECT_EQ(CBase64::Decode("Zg==Zm8="), std::string("ffo"));
  EXPECT_EQ(CBase64::Decode("Zm8=Zg=="), std::string("fof"));
  // "*" stands where "A" would: the group still gives its 3 bytes.
  EXPECT_EQ(CBase64::Decode("Zm9v*mFy"), std::string("foo\x02" "ar"));
  EXPECT_EQ(CBase64::Decode("Zm9vAmFy"), std::string("foo\x02" "ar"));
}

}  // namespace
}  // namespace kv::net
