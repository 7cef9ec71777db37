// kvcd settings, run as a program in the test's own HOME and XDG folders.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/registry.h"
#include "player/app/settings.h"
#include "player/app/settings_table.h"
#include "tests/support/test_support.h"

namespace kv::app {
namespace {

// status stays -1 when the program cannot be started or does not exit normally.
struct Outcome {
  int status = -1;
  std::string out;
};

// The command goes through the shell, so quotes in args group words such as 'Internet Access*'.
// stderr is thrown away and only stdout is collected.
Outcome Kvcd(const std::string& args) {
  const std::string program = (test::BinaryDir() / "tools/kvcd/kvcd").string();
  Outcome r;
  std::FILE* p = ::popen((program + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  int raw = ::pclose(p);
  // WEXITSTATUS is read only after a normal exit. A signal or other end leaves -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

class KvcdSettingsTest : public ::testing::Test {
 protected:
  // The bus address points at a path that does not exist, so no keyring can be reached.
  void SetUp() override {
    // No keyring: secrets last for one run only.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvcd-test-bus", 1);
  }
};

TEST_F(KvcdSettingsTest, PrintsEverySettingInTableOrder) {
  {
    // The Registry lives in this inner block, so it is gone before kvcd runs.
    platform::Registry reg;
    reg.WriteDword(platform::Hive::CurrentUser, ProfileKeyPath() + "\\position", "PlayerSize", 65536);
    // \xE9 is the single-byte form. The listing is expected to show it as the two-byte UTF-8
    // \xC3\xA9.
    reg.WriteText(platform::Hive::CurrentUser, ProfileKeyPath() + "\\prefs", "Email", "caf\xE9@example.org");
  }
  Outcome r = Kvcd("settings");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < r.out.size();) {
    std::size_t end = r.out.find('\n', start);
    lines.push_back(r.out.substr(start, end - start));
    start = end + 1;
  }
  // One line per table entry: the listing must cover the whole table, with nothing extra.
  ASSERT_EQ(lines.size(), SettingsTable().size());
  EXPECT_EQ(lines.front(), "Internet Access*\\ProxyAddress=");
  EXPECT_EQ(lines[9], "Internet Access\\SystemProxyParamsLoaded=1");
  EXPECT_EQ(lines.back(), "prefs\\CddbSubmitAddress=gnudb-submit@gnudb.org");
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  // The 65536 written above is expected to be listed as 0.
  EXPECT_TRUE(has("position\\PlayerSize=0"));
  EXPECT_TRUE(has("album\\DernierAlbumPos=65535"));
  EXPECT_TRUE(has("position\\Player0PosX=-5000"));
  EXPECT_TRUE(has("prefs\\Email=caf\xC3\xA9@example.org")) << "texts are shown in UTF-8";
  EXPECT_TRUE(has("misc\\ExportFieldDelimiter=\""));
  EXPECT_TRUE(has("colors\\CustColor16=0"));
}

TEST_F(KvcdSettingsTest, SetWritesOneValueAsItsTypeSays) {
  EXPECT_EQ(Kvcd("settings set general Volume 80").status, 0);
  EXPECT_EQ(Kvcd("settings set 'Internet Access*' ProxyPort 8080").status, 0);
  EXPECT_EQ(Kvcd("settings set prefs CddbSite 'gnudb.example caf\xC3\xA9'").status, 0);
  EXPECT_EQ(Kvcd("settings set position Player0PosX -12").status, 0);
  platform::Registry reg;
  EXPECT_EQ(reg.ReadDword(platform::Hive::CurrentUser, ProfileKeyPath() + "\\general", "Volume"), 80u);
  // This section's values live under kMakerKeyPath, not the profile path, and the port is stored
  // as text.
  EXPECT_EQ(reg.ReadText(platform::Hive::CurrentUser, kMakerKeyPath, "ProxyPort"), "8080");
  EXPECT_EQ(reg.ReadText(platform::Hive::CurrentUser, ProfileKeyPath() + "\\prefs", "CddbSite"),
            "gnudb.example caf\xE9")
      << "stored in the single-byte code page";
  // -12 is stored as a 32-bit DWORD in two's complement, which is 0xFFFFFFF4.
  EXPECT_EQ(reg.ReadDword(platform::Hive::CurrentUser, ProfileKeyPath() + "\\position", "Player0PosX"), 0xFFFFFFF4u);
  Outcome listing = Kvcd("settings");
  EXPECT_NE(listing.out.find("general\\Volume=80\n"), std::string::npos);
  EXPECT_NE(listing.out.find("Internet Access*\\ProxyPort=8080\n"), std::string::npos);
}

TEST_F(KvcdSettingsTest, BadArgumentsAndFailures) {
  struct Case {
    const char* args;
    int status;
  } cases[] = {
      {"settings set general Volume", 2},
      {"settings set general Volume loud", 2},
      {"settings set general Volume 99999999999", 2},
      {"settings set nosuch Volume 1", 2},
      {"settings set 'Internet Access' ProxyPort 1", 2},  // the profile section has no such value
      {"settings show", 2},
      {"settings set 'Internet Access*' ProxyAuthenticationPassword secret", 1},  // no keyring to keep it
  };
  // Status 2 marks a bad argument (a missing or unparsable value, an unknown section or value
  // name, an unknown subcommand). Status 1 marks a failure, here a password with no keyring to
  // hold it.
  for (const Case& c : cases) EXPECT_EQ(Kvcd(c.args).status, c.status) << c.args;
  // The hive file is read afterwards to show that neither the password nor the refused Volume
  // reached it.
  std::string hive = test::ReadFile(platform::XdgConfigHome() + "/Corvane/HKEY_CURRENT_USER.reg");
  EXPECT_EQ(hive.find("secret"), std::string::npos);
  EXPECT_EQ(hive.find("Volume"), std::string::npos) << "nothing was saved by a refused command";
}

}  // namespace
}  // namespace kv::app
