#pragma once
// The check that a downloaded update package comes from the maker and was made for this upgrade:
// an Ed25519 detached signature (libsodium) of a line naming the product and both versions followed
// by the whole container, made with the maker's secret key and checked against the public key built
// into the program, or the one of the "UpdatePublicKey" setting when that is set. Binding the line
// in means a package the maker signed for another product or version (served again by someone on
// the way) is refused.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv::net {

using UpdatePublicKey = std::array<std::uint8_t, 32>;

// The maker's key, as 64 hexadecimal digits.
inline constexpr const char* kBuiltInUpdatePublicKey =
    "bcfab6836c75a8cf01463906689e95febc08bad2ebd92982d71c3082fe77ae81";

// The key of `hex` (64 hexadecimal digits, blanks around allowed); the built-in key when `hex` is
// empty; nullopt when it is malformed.
std::optional<UpdatePublicKey> UpdateKeyFromSetting(std::string_view hex);

// True when `signature` (exactly 64 bytes) is a valid signature of `data` by `key`.
bool VerifyUpdateSignature(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature,
                           const UpdatePublicKey& key);

// The upgrade a package is for: the product code and the version digits, "0250" to "0300".
struct UpdatePackageId {
  std::string product;
  std::string currentDigits;
  std::string newDigits;
};

// The line signed before the container: "KV-CDPlayer patch D1 0250-0300\n".
std::string UpdateSignedLine(const UpdatePackageId& id);

// True when `signature` is a valid signature by `key` of the signed line of `id` followed by
// `container`.
bool VerifyUpdatePackage(const UpdatePackageId& id, std::span<const std::uint8_t> container,
                         std::span<const std::uint8_t> signature, const UpdatePublicKey& key);

}  // namespace kv::net
