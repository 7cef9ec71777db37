// Runs under tests/platform/with_keyring.sh: a private session bus with gnome-keyring unlocked.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/secret_store.h"
#include "tests/support/kvcd_runner.h"
#include "tests/support/test_support.h"

namespace kv::platform {
namespace {

// Fixture that skips every test unless KVCD_TEST_KEYRING is set, so these tests run only where the
// keyring environment has been prepared.
class KeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("KVCD_TEST_KEYRING")) GTEST_SKIP() << "needs with_keyring.sh";
  }
};

// Runs the command through the shell with popen and collects its whole standard output in 256-byte
// reads until end of file. If popen fails the result is empty, the same as a command that printed
// nothing, and the exit status is never reported.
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
  // The item must start absent, so a keyring left holding this name from an earlier run fails here
  // instead of passing by accident.
  EXPECT_EQ(keyring->Lookup("ProxyAuthenticationPassword"), std::nullopt);
  ASSERT_EQ(keyring->Store("ProxyAuthenticationPassword", "first"), SecretStore::Kept::Persistently);
  // The second Store replaces the first value rather than adding a second item, which the lookups
  // below rely on.
  ASSERT_EQ(keyring->Store("ProxyAuthenticationPassword", "s\xE9same \"quoted\""), SecretStore::Kept::Persistently);
  // A new connection, and an independent client, see the one item.
  EXPECT_EQ(MakeKeyringSecretStore()->Lookup("ProxyAuthenticationPassword"), "s\xE9same \"quoted\"");
  // The byte E9 stored above reaches secret-tool as the two bytes C3 A9, so the store converts to
  // UTF-8 on the way in and back on Lookup, as the round trip above shows.
  EXPECT_EQ(RunCommand("secret-tool lookup name ProxyAuthenticationPassword"), "s\xC3\xA9same \"quoted\"")
      << "the keyring holds UTF-8";
  EXPECT_TRUE(keyring->Remove("ProxyAuthenticationPassword"));
  EXPECT_EQ(keyring->Lookup("ProxyAuthenticationPassword"), std::nullopt);
  // Remove reports success even when no item exists, so callers can clear a secret without
  // checking for it first.
  EXPECT_TRUE(keyring->Remove("ProxyAuthenticationPassword")) << "removing nothing is fine";
}

TEST_F(KeyringTest, ProgramStoreUsesTheKeyringWithoutWarning) {
  // Warnings go to a temporary file so that the ftell check below can prove nothing was written.
  std::FILE* warnings = std::tmpfile();
  ASSERT_NE(warnings, nullptr);
  {
    // The inner block destroys this store before the second one opens, so the lookup below must
    // read the keyring and not in-memory state.
    auto store = OpenSecretStore(warnings);
    EXPECT_TRUE(store->Persistent());
    ASSERT_EQ(store->Store("ProxyAuthenticationPassword", "kept"), SecretStore::Kept::Persistently);
  }
  EXPECT_EQ(OpenSecretStore(warnings)->Lookup("ProxyAuthenticationPassword"), "kept");
  EXPECT_EQ(std::ftell(warnings), 0L) << "nothing printed";
  std::fclose(warnings);
}

// The command-line tool keeps the proxy password in the keyring and shows it masked.
TEST_F(KeyringTest, KvcdSetsThePasswordInTheKeyringOnly) {
  ASSERT_TRUE(std::filesystem::exists(test::KvcdProgram()));
  // Both kvcd runs keep the session bus, so the program reaches the same keyring that secret-tool
  // reads below.
  const test::KvcdRunOptions withKeyring{.keepSessionBus = true};
  const test::KvcdRun set =
      test::RunKvcd("settings set 'Internet Access*' ProxyAuthenticationPassword 's3cret w\xC3\xA9rd'", withKeyring);
  EXPECT_EQ(set.status, 0);
  EXPECT_EQ(set.out, "");
  std::string listing = test::RunKvcd("settings", withKeyring).out;
  // The listing shows the password only as ***, and the next check confirms the plain text is
  // absent.
  EXPECT_NE(listing.find("Internet Access*\\ProxyAuthenticationPassword=***\n"), std::string::npos);
  EXPECT_EQ(listing.find("s3cret"), std::string::npos);
  EXPECT_EQ(RunCommand("secret-tool lookup name ProxyAuthenticationPassword"), "s3cret w\xC3\xA9rd");
  // The saved settings file must hold the other proxy values but never the password.
  auto hive = ReadWholeFile(XdgConfigHome() + "/Corvane/HKEY_CURRENT_USER.reg");
  ASSERT_TRUE(hive);
  EXPECT_EQ(hive->find("s3cret"), std::string::npos);
  EXPECT_NE(hive->find("ProxyAddress"), std::string::npos) << "the other values were saved";

  // Setting an empty password removes the keyring item instead of storing an empty one, and the
  // listing then shows an empty value.
  const test::KvcdRun cleared = test::RunKvcd("settings set 'Internet Access*' ProxyAuthenticationPassword ''", withKeyring);
  EXPECT_EQ(cleared.status, 0);
  EXPECT_EQ(cleared.out, "");
  EXPECT_EQ(RunCommand("secret-tool lookup name ProxyAuthenticationPassword"), "") << "an empty password removes the item";
  EXPECT_NE(test::RunKvcd("settings", withKeyring).out.find("ProxyAuthenticationPassword=\n"), std::string::npos);
}

}  // namespace
}  // namespace kv::platform
