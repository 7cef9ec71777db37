#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/test_support.h"

namespace kv::platform {
namespace {

std::string Captured(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) out += buf;
  return out;
}

// No session bus at all: the program's store keeps secrets for the session and says so once.
TEST(SecretStoreFallbackTest, WithoutSecretServiceSecretsLiveForTheSessionWithOneWarning) {
  test::ScratchDir dir;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.str() + "/no-bus").c_str(), 1);
  EXPECT_EQ(MakeKeyringSecretStore(), nullptr);

  std::FILE* warnings = std::tmpfile();
  ASSERT_NE(warnings, nullptr);
  auto store = OpenSecretStore(warnings);
  EXPECT_FALSE(store->Persistent());
  EXPECT_EQ(store->Lookup("ProxyAuthenticationPassword"), std::nullopt);
  EXPECT_TRUE(store->Store("ProxyAuthenticationPassword", "s\xE9same"));
  EXPECT_TRUE(store->Store("Other", "x"));
  EXPECT_EQ(store->Lookup("ProxyAuthenticationPassword"), "s\xE9same");
  EXPECT_TRUE(store->Remove("ProxyAuthenticationPassword"));
  EXPECT_EQ(store->Lookup("ProxyAuthenticationPassword"), std::nullopt);
  EXPECT_EQ(Captured(warnings), std::string(kSessionOnlySecretsWarning) + "\n");
  std::fclose(warnings);

  EXPECT_EQ(OpenSecretStore(nullptr)->Lookup("Other"), std::nullopt) << "nothing outlives the store";
}

TEST(SecretStoreFallbackTest, NoBusAddressAndNoRuntimeBusMeansNoKeyring) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(MakeKeyringSecretStore(), nullptr);
}

}  // namespace
}  // namespace kv::platform
