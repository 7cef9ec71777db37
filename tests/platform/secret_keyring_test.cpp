// Runs under tests/platform/with_keyring.sh: a private session bus with gnome-keyring unlocked.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/secret_store.h"

namespace kv::platform {
namespace {

class KeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("KVCD_TEST_KEYRING")) GTEST_SKIP() << "needs with_keyring.sh";
  }
};

std::string RunCommand(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

TEST_F(KeyringTest, SecretsPersistInTheKeyring) {
  auto keyring = MakeKeyringSecretStore();
  ASSERT_NE(keyring, nullptr) << "the Secret Service runs";
  EXPECT_TRUE(keyring->Persistent());
  EXPECT_EQ(keyring->Lookup("ProxyAuthenticationPassword"), std::nullopt);
  ASSERT_TRUE(keyring->Store("ProxyAuthenticationPassword", "first"));
  ASSERT_TRUE(keyring->Store("ProxyAuthenticationPassword", "s\xE9same \"quoted\""));
  // A new connection, and an independent client, see the one item.
  EXPECT_EQ(MakeKeyringSecretStore()->Lookup("ProxyAuthenticationPassword"), "s\xE9same \"quoted\"");
  EXPECT_EQ(RunCommand("secret-tool lookup name ProxyAuthenticationPassword"), "s\xC3\xA9same \"quoted\"")
      << "the keyring holds UTF-8";
  EXPECT_TRUE(keyring->Remove("ProxyAuthenticationPassword"));
  EXPECT_EQ(keyring->Lookup("ProxyAuthenticationPassword"), std::nullopt);
  EXPECT_TRUE(keyring->Remove("ProxyAuthenticationPassword")) << "removing nothing is fine";
}

TEST_F(KeyringTest, ProgramStoreUsesTheKeyringWithoutWarning) {
  std::FILE* warnings = std::tmpfile();
  ASSERT_NE(warnings, nullptr);
  {
    auto store = OpenSecretStore(warnings);
    EXPECT_TRUE(store->Persistent());
    ASSERT_TRUE(store->Store("ProxyAuthenticationPassword", "kept"));
  }
  EXPECT_EQ(OpenSecretStore(warnings)->Lookup("ProxyAuthenticationPassword"), "kept");
  EXPECT_EQ(std::ftell(warnings), 0L) << "nothing printed";
  std::fclose(warnings);
}

}  // namespace
}  // namespace kv::platform
