#pragma once
// The check that a downloaded update package comes from the maker: an Ed25519 detached signature
// (libsodium) of the whole container, made with the maker's secret key and checked against the
// public key built into the program, or the one of the "UpdatePublicKey" setting when that is set.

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

}  // namespace kv::net
