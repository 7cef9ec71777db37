/*
 * Turns the key setting into 32 key bytes and checks an update package's Ed25519 detached
 * signature with libsodium. VerifyUpdatePackage builds the signed message as the text line from
 * UpdateSignedLine followed by the container bytes, and hands it to VerifyUpdateSignature, so a
 * signature passes only for the product and version pair it was made for.
 */
#include "player/net/update_signature.h"

#include <sodium.h>

#include <vector>

namespace kv::net {
namespace {

// The value of one hexadecimal digit in either case; -1 for any other character, which makes the
// caller refuse the whole key.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<UpdatePublicKey> UpdateKeyFromSetting(std::string_view hex) {
  while (!hex.empty() && (hex.front() == ' ' || hex.front() == '\t')) hex.remove_prefix(1);
  while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.remove_suffix(1);
  // A setting made only of blanks is trimmed to empty here and so selects the built-in key.
  if (hex.empty()) hex = kBuiltInUpdatePublicKey;
  UpdatePublicKey key{};
  // Two digits per key byte, 64 in all, with no separators inside.
  if (hex.size() != key.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Digits pair high then low: "0a" gives 0*16+10 = 10.
    key[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return key;
}

bool VerifyUpdateSignature(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature,
                           const UpdatePublicKey& key) {
  // A signature of the wrong length is refused before libsodium sees it.
  if (signature.size() != crypto_sign_BYTES) return false;
  // A negative result means the library could not start, and then nothing verifies.
  if (sodium_init() < 0) return false;
  return crypto_sign_verify_detached(signature.data(), data.data(), data.size(), key.data()) == 0;
}

std::string UpdateSignedLine(const UpdatePackageId& id) {
  return "KV-CDPlayer patch " + id.product + " " + id.currentDigits + "-" + id.newDigits + "\n";
}

bool VerifyUpdatePackage(const UpdatePackageId& id, std::span<const std::uint8_t> container,
                         std::span<const std::uint8_t> signature, const UpdatePublicKey& key) {
  const std::string line = UpdateSignedLine(id);
  std::vector<std::uint8_t> message(line.begin(), line.end());
  message.insert(message.end(), container.begin(), container.end());
  return VerifyUpdateSignature(message, signature, key);
}

}  // namespace kv::net
