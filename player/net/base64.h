#pragma once
// Base64 of RFC 2045 ("A-Z a-z 0-9 + /", "=" padding, no line breaks).

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::net {

class CBase64 {
 public:
  // Each 3 bytes give 4 characters; a last group of 1 byte ends in "==", of 2 bytes in "=".
  static std::string Encode(const void* bytes, std::size_t length);
  // A zero-terminated string; a null pointer gives an empty text.
  static std::string Encode(const char* text);
  // Reverses Encode, 4 characters giving 3 bytes: bytes 7 to 13 and the space are skipped, a
  // character with bit 7 set counts as the same character without it. A group holding "=" gives
  // only the bytes before the padding ("Og==" is ":", not ":" and two zero bytes); a short last
  // group without padding gives what its characters hold (2 characters 1 byte, 3 characters 2,
  // a lone character nothing). Any other byte outside the alphabet counts as "A" (zero bits).
  static std::string Decode(std::string_view text);
};

}  // namespace kv::net
