/*
 * Converts bytes to and from the standard base64 alphabet with "=" padding. Encode works in 3-byte
 * groups and pads the tail. Decode is lenient: it skips whitespace, maps unknown characters to
 * zero bits, counts "=" to drop padded bytes, and still decodes an unpadded last group.
 */
#include "player/net/base64.h"

#include <cstring>

namespace kv::net {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SixBits(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;  // "=" and stray bytes
}

}  // namespace

std::string CBase64::Encode(const void* bytes, std::size_t length) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::string out;
  // Four characters per started group of three, so 4 input bytes reserve 8.
  out.reserve((length + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    out += kAlphabet[in[i] >> 2];
    out += kAlphabet[((in[i] & 0x03) << 4) | (in[i + 1] >> 4)];
    out += kAlphabet[((in[i + 1] & 0x0F) << 2) | (in[i + 2] >> 6)];
    out += kAlphabet[in[i + 2] & 0x3F];
  }
  // One byte left gives two characters plus "==", two bytes give three plus "="; 4 input bytes
  // thus end as 4 + 4 = 8 characters.
  if (length - i == 1) {
    out += kAlphabet[in[i] >> 2];
    out += kAlphabet[(in[i] & 0x03) << 4];
    out += "==";
  } else if (length - i == 2) {
    out += kAlphabet[in[i] >> 2];
    out += kAlphabet[((in[i] & 0x03) << 4) | (in[i + 1] >> 4)];
    out += kAlphabet[(in[i + 1] & 0x0F) << 2];
    out += '=';
  }
  return out;
}

std::string CBase64::Encode(const char* text) {
  if (text == nullptr) return {};
  return Encode(text, std::strlen(text));
}

std::string CBase64::Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  unsigned value = 0;
  int count = 0;
  int padding = 0;
  for (unsigned char c : text) {
    // Space and the control bytes 7 to 13, among them tab, newline and carriage return, are
    // skipped without counting toward a group.
    if ((c >= 7 && c <= 13) || c == ' ') continue;
    c &= 0x7F;
    if (c == '=') ++padding;
    value = (value << 6) | static_cast<unsigned>(SixBits(c));
    if (++count == 4) {
      // "=" only pads: the bytes it stands for are not part of the data.
      const int bytes = 3 - (padding > 2 ? 2 : padding);
      out += static_cast<char>((value >> 16) & 0xFF);
      if (bytes > 1) out += static_cast<char>((value >> 8) & 0xFF);
      if (bytes > 2) out += static_cast<char>(value & 0xFF);
      value = 0;
      count = 0;
      padding = 0;
    }
  }
  // A last group cut short (no padding): 2 characters still make 1 byte, 3 make 2.
  if (count >= 2) {
    // Two characters hold 12 bits: shifting by 12 lines them up as in a full group, so the top
    // byte is whole and the partial rest is dropped.
    value <<= 6 * (4 - count);
    out += static_cast<char>((value >> 16) & 0xFF);
    if (count == 3) out += static_cast<char>((value >> 8) & 0xFF);
  }
  return out;
}

}  // namespace kv::net
