/*
 * Tests how the program's secret store falls back when the keyring cannot keep secrets. With no
 * reachable bus, OpenSecretStore gives a store that keeps values only for the session and prints
 * one warning. With a keyring that refuses writes, MakeProgramSecretStore keeps values the same
 * way and warns only once a write is refused. Warnings are sent to a temporary file and read back
 * with Captured.
 */
#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/test_support.h"

namespace kv::platform {
namespace {

// Flushes, then rewinds to the start before reading, so each call returns everything written so
// far and can be made again after more output.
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
  // The scratch folder holds no bus socket, so pointing the session bus address there makes every
  // connection attempt fail.
  test::ScratchDir dir;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.str() + "/no-bus").c_str(), 1);
  EXPECT_EQ(MakeKeyringSecretStore(), nullptr);

  std::FILE* warnings = std::tmpfile();
  ASSERT_NE(warnings, nullptr);
  auto store = OpenSecretStore(warnings);
  EXPECT_FALSE(store->Persistent());
  EXPECT_EQ(store->Lookup("ProxyAuthenticationPassword"), std::nullopt);
  EXPECT_EQ(store->Store("ProxyAuthenticationPassword", "s\xE9same"), SecretStore::Kept::ForSession);
  EXPECT_EQ(store->Store("Other", "x"), SecretStore::Kept::ForSession);
  EXPECT_EQ(store->Lookup("ProxyAuthenticationPassword"), "s\xE9same");
  EXPECT_TRUE(store->Remove("ProxyAuthenticationPassword"));
  EXPECT_EQ(store->Lookup("ProxyAuthenticationPassword"), std::nullopt);
  // Exactly one warning line, prefixed with the test binary's name, even though two values were
  // stored.
  EXPECT_EQ(Captured(warnings), std::string("test_platform: ") + kSessionOnlySecretsWarning + "\n")
      << "the running program's name, not another's";
  std::fclose(warnings);

  // A new store does not see values kept by the earlier one, so session secrets live only as long
  // as their store object.
  EXPECT_EQ(OpenSecretStore(nullptr)->Lookup("Other"), std::nullopt) << "nothing outlives the store";
}

// A keyring that is there but refuses every write (a locked collection, a D-Bus error).
class RefusingKeyring : public SecretStore {
 public:
  std::optional<std::string> Lookup(std::string_view) override { return std::nullopt; }
  Kept Store(std::string_view, std::string_view) override { return Kept::No; }
  bool Remove(std::string_view) override { return true; }
  // Claims to be persistent, so the program store treats it as a running keyring until a write is
  // refused.
  bool Persistent() const override { return true; }
};

TEST(SecretStoreFallbackTest, RefusedKeyringWriteIsReportedAsKeptForTheSessionOnly) {
  std::FILE* warnings = std::tmpfile();
  ASSERT_NE(warnings, nullptr);
  auto store = MakeProgramSecretStore(std::make_unique<RefusingKeyring>(), warnings);
  // No warning is printed while the keyring exists and has refused nothing yet.
  EXPECT_EQ(Captured(warnings), "") << "a keyring is running: no warning yet";
  EXPECT_EQ(store->Store("ProxyAuthenticationPassword", "pw"), SecretStore::Kept::ForSession);
  EXPECT_EQ(store->Lookup("ProxyAuthenticationPassword"), "pw") << "still usable in this run";
  // A second refused write prints no second warning; the check below still finds a single line.
  EXPECT_EQ(store->Store("ProxyAuthenticationPassword", "pw2"), SecretStore::Kept::ForSession);
  EXPECT_EQ(Captured(warnings), std::string("test_platform: ") + kSessionOnlySecretsWarning + "\n");
  std::fclose(warnings);
}

// With the bus address unset and no per-user runtime bus to find instead, no keyring store can be
// made.
TEST(SecretStoreFallbackTest, NoBusAddressAndNoRuntimeBusMeansNoKeyring) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(MakeKeyringSecretStore(), nullptr);
}

}  // namespace
}  // namespace kv::platform
