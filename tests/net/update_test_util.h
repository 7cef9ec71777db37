#pragma once
// The update server of the tests: our CDDB gateway script answering "cgi-bin/upgrade" and a real
// FTP server (pyftpdlib) holding patch packages, signed with a key of the test's own.

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "common/kvzb.h"
#include "player/net/update_signature.h"
#include "tests/support/test_support.h"

namespace kv::test {

// The update account the servers of the tests accept.
inline constexpr const char* kUpdateUser = "kvu";
inline constexpr const char* kUpdatePassword = "upd8pw";

class SigningKey {
 public:
  SigningKey() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(public_.data(), secret_.data());
  }
  std::string PublicHex() const {
    std::string hex;
    char two[3];
    for (auto b : public_) {
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    return hex;
  }
  std::string Sign(const std::string& data) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(), secret_.data());
    return signature;
  }

 private:
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_{};
};

// Letters that do not compress, so a package of them stays about as big (and trickles when slow).
inline std::string Incompressible(int count) {
  std::string letters;
  std::uint32_t x = 12345;
  for (int i = 0; i < count; ++i) {
    x = x * 1103515245u + 12345u;
    letters.push_back(static_cast<char>('a' + (x >> 16) % 26));
  }
  return letters;
}

inline std::string KvzbOf(const std::string& program) {
  const auto container = common::CompressToKvzbBuffer(
      common::ByteView(reinterpret_cast<const std::uint8_t*>(program.data()), program.size()));
  return std::string(container->begin(), container->end());
}

// The signature the maker gives `container` as the package of `id`.
inline std::string SignPackage(const SigningKey& key, const net::UpdatePackageId& id, const std::string& container) {
  return key.Sign(net::UpdateSignedLine(id) + container);
}

// The upgrade of a package name "<current>-<next>.kvzb" of product D1.
inline net::UpdatePackageId PackageIdOf(const std::string& name) {
  return {"D1", name.substr(0, 4), name.substr(5, 4)};
}

// Puts ROOT/D1/<current>-<next>.kvzb holding `program`, and its signature by `key` unless null,
// made for the upgrade `signedFor` (the one the name says unless given).
inline std::string PutPatch(const std::filesystem::path& root, const std::string& name, const std::string& program,
                            const SigningKey* key, std::optional<net::UpdatePackageId> signedFor = std::nullopt) {
  const std::string container = KvzbOf(program);
  WriteFile(root / "D1" / name, container);
  if (key) WriteFile(root / "D1" / (name + ".sig"), SignPackage(*key, signedFor.value_or(PackageIdOf(name)), container));
  return container;
}

}  // namespace kv::test
