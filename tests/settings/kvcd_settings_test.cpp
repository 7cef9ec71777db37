// kvcd settings, run as a program in the test's own HOME and XDG folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "platform/registry.h"
#include "player/settings/settings.h"
#include "player/settings/settings_table.h"
#include "tests/support/kvcd_runner.h"
#include "tests/support/test_support.h"

namespace kv::settings {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// `stderrOnly`: the output is stderr alone (stdout dropped).
Outcome Kvcd(const std::string& args, bool stderrOnly = false) {
  const test::KvcdRun run = test::RunKvcd(args);
  return {run.status, stderrOnly ? run.err : run.out};
}

class KvcdSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No keyring: secrets last for one run only.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvcd-test-bus", 1);
    for (const char* name : {"http_proxy", "HTTP_PROXY", "ftp_proxy", "FTP_PROXY"}) ::unsetenv(name);
  }
};

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every setting of a fresh profile with its default, in the order the player reads and writes them.
TEST_F(KvcdSettingsTest, FreshProfileListsEveryDefaultInReadOrder) {
  const std::string home = std::getenv("HOME");
  std::vector<std::string> want = {
      "Internet Access*\\ProxyAddress=",
      "Internet Access*\\ProxyAddressFtp=",
      "Internet Access*\\ProxyAuthenticationPassword=",
      "Internet Access*\\ProxyAuthenticationLogin=",
      "Internet Access*\\UseProxy=0",
      "Internet Access*\\ProxyPort=0",
      "Internet Access*\\ProxyPortFtp=0",
      "Internet Access*\\UseProxyAuthentication=0",
      "Internet Access*\\ProxyFtpAuthenticationType=0",
      "Internet Access\\SystemProxyParamsLoaded=1",
      "misc\\ReportGroupCategory=1",
      "misc\\ReportAdvancedInfo=1",
      "misc\\ReportExtendedData=1",
      "misc\\ReportGroupArtist=1",
      "misc\\ReportPrintHeaderFooter=1",
      "misc\\ReportFormat=2",
      "misc\\ReportHeader=Compact Disc Database Report",
      "misc\\ReportSubHeader=Report printed by {NAME} on {DATE} - {TIME}",
      "misc\\ReportFooter=Printed using Corvane KV-CDPlayer - Page {PAGE}",
      "misc\\ReportFont=Arial",
      "prefs\\ScrollDisplay=1",
      "prefs\\ShowSplash=1",
      "prefs\\UseInternalCursors=1",
      "prefs\\AddTootips=1",
      "prefs\\MainWindowVisible=1",
      "prefs\\AutoScrollText=1",
      "prefs\\Email=",
      "prefs\\SmtpHost=",
      "prefs\\lineVolume=1",
      "io\\ExportFileName=" + home + "/Desktop/Export.dbd",
      "io\\ImportFileName=",
      "prefs\\AlwaysOnTop=0",
      "prefs\\IconInTaskBar=1",
      "prefs\\IconInTray=1",
      "prefs\\CddbAutoConnect=1",
      "prefs\\CddbSitePort=888",
      "prefs\\CddbSite=gnudb.gnudb.org",
      "prefs\\BackColor=4210688",  // 0x404000
      "prefs\\BackShadow=1",
      "misc\\AutoImportV21=0",
      "misc\\ExportFieldNames=0",
      "misc\\ExportDiscExtendedData=0",
      "misc\\ExportAddTracks=1",
      "misc\\ExportTrackDuration=1",
      "misc\\ExportTrackExtendedData=0",
      "misc\\ExportFieldDelimiter=\"",
      "misc\\ExportFieldSeparator=,",
      "prefs\\ShowInfosInTaskBar=1",
      "prefs\\IndexOfTheTip=0",
      "prefs\\ShowBienvenue=1",
      "prefs\\ShowWarning=1",
      "prefs\\SortOnLastName=0",
      "position\\PlayerSize=0",
      "position\\Player0PosX=-5000",
      "position\\Player0PosY=-5000",
      "position\\Player1PosX=-5000",
      "position\\Player1PosY=-5000",
      "general\\PlayerColor=0",
      "general\\DisplayColorHue=150",
      "general\\Volume=50",
      "general\\CDROMUsed=0",
      "general\\StopOnClose=1",
      "general\\AfficheTitre=0",
      "general\\IgnoreOneTrackCD=1",
      "general\\DureeIntro=10",
      "misc\\DatabaseAppendCount=0",
      "misc\\TimeMode=0",
      "album\\DernierAlbumPos=65535",
  };
  for (int i = 1; i <= 16; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "colors\\CustColor%02d=0", i);
    want.push_back(line);
  }
  // Values of this system beyond the maker's tables: the online update's account and key, the
  // address CDDB entries are mailed to.
  want.push_back("prefs\\UpdateUser=anonymous");
  want.push_back("prefs\\UpdatePassword=kvcdplayer@");
  want.push_back("prefs\\UpdatePublicKey=");
  want.push_back("prefs\\CddbSubmitAddress=gnudb-submit@gnudb.org");

  Outcome r = Kvcd("settings");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Lines(r.out), want);
}

TEST_F(KvcdSettingsTest, ProxyImportedByAListingIsKept) {
  ::setenv("http_proxy", "http://proxy.example:3128", 1);
  Outcome first = Kvcd("settings");
  ::unsetenv("http_proxy");
  Outcome second = Kvcd("settings");
  for (const Outcome* r : {&first, &second}) {
    EXPECT_NE(r->out.find("Internet Access*\\ProxyAddress=proxy.example\n"), std::string::npos) << r->out;
    EXPECT_NE(r->out.find("Internet Access*\\ProxyPort=3128\n"), std::string::npos);
    EXPECT_NE(r->out.find("Internet Access*\\UseProxy=1\n"), std::string::npos);
  }
}

TEST_F(KvcdSettingsTest, LineBreaksInTextsAreShownEscaped) {
  {
    platform::Registry reg;
    reg.WriteText(platform::Hive::CurrentUser, ProfileKeyPath() + "\\misc", "ReportFooter", "a\r\nb\\c\nd");
  }
  Outcome r = Kvcd("settings");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\nmisc\\ReportFooter=a\\r\\nb\\c\\nd\n"), std::string::npos) << r.out;
  EXPECT_EQ(Lines(r.out).size(), SettingsTable().size()) << "one line per setting";
}

TEST_F(KvcdSettingsTest, DamagedHiveIsToldOnStderr) {
  const std::string file = platform::XdgConfigHome() + "/Corvane/HKEY_CURRENT_USER.reg";
  test::WriteFile(file, "not a hive");
  Outcome r = Kvcd("settings", true);
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> lines = Lines(r.out);
  auto told = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("damaged") != std::string::npos; });
  ASSERT_NE(told, lines.end()) << r.out;
  EXPECT_EQ(told->rfind("kvcd: the damaged registry hive HKEY_CURRENT_USER was kept aside as " + file + ".damaged-", 0), 0u)
      << *told;
  const std::string kept = told->substr(told->find(" as ") + 4, told->find("; ") - told->find(" as ") - 4);
  EXPECT_EQ(test::ReadFile(kept), "not a hive");
  EXPECT_EQ(Kvcd("settings", true).out.find("damaged"), std::string::npos) << "told once, when it happens";
}

TEST_F(KvcdSettingsTest, NoCommandIsOneLineAndStatusTwo) {
  Outcome r = Kvcd("", true);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "kvcd: no command given (see kvcd --help)\n");
}

TEST_F(KvcdSettingsTest, NoKeyringWarningNamesKvcd) {
  Outcome r = Kvcd("settings", true);
  EXPECT_EQ(r.out, "kvcd: no Secret Service keyring is running; passwords are kept for this session only\n");
}

TEST_F(KvcdSettingsTest, PrintsEverySettingInTableOrder) {
  {
    platform::Registry reg;
    reg.WriteDword(platform::Hive::CurrentUser, ProfileKeyPath() + "\\position", "PlayerSize", 65536);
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
  ASSERT_EQ(lines.size(), SettingsTable().size());
  EXPECT_EQ(lines.front(), "Internet Access*\\ProxyAddress=");
  EXPECT_EQ(lines[9], "Internet Access\\SystemProxyParamsLoaded=1");
  EXPECT_EQ(lines.back(), "prefs\\CddbSubmitAddress=gnudb-submit@gnudb.org");
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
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
  EXPECT_EQ(reg.ReadText(platform::Hive::CurrentUser, kMakerKeyPath, "ProxyPort"), "8080");
  EXPECT_EQ(reg.ReadText(platform::Hive::CurrentUser, ProfileKeyPath() + "\\prefs", "CddbSite"),
            "gnudb.example caf\xE9")
      << "stored in the single-byte code page";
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
      {"settings set prefs Email '\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD@example.org'", 2},  // no Windows-1252 form
      {"settings set misc ReportFont 'Volume \xE2\x82\xAC\xE2\x98\x83'", 2},  // the euro sign fits, the snowman not
  };
  for (const Case& c : cases) EXPECT_EQ(Kvcd(c.args).status, c.status) << c.args;
  const std::string file = platform::XdgConfigHome() + "/Corvane/HKEY_CURRENT_USER.reg";
  ASSERT_TRUE(std::filesystem::exists(file)) << "the loads wrote the import flag";
  std::string hive = test::ReadFile(file);
  EXPECT_EQ(hive.find("secret"), std::string::npos);
  EXPECT_EQ(hive.find("Volume"), std::string::npos) << "nothing was saved by a refused command";
  EXPECT_EQ(hive.find("example.org"), std::string::npos);

  EXPECT_EQ(Kvcd("settings set misc ReportFont 'Caf\xC3\xA9 \xE2\x82\xAC'").status, 0) << "fits the code page";
  platform::Registry reg;
  EXPECT_EQ(reg.ReadText(platform::Hive::CurrentUser, ProfileKeyPath() + "\\misc", "ReportFont"), "Caf\xE9 \x80");
}

}  // namespace
}  // namespace kv::settings
