#include "player/settings/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/files.h"
#include "platform/registry_memory.h"
#include "player/settings/proxy_import.h"
#include "player/settings/settings_table.h"
#include "tests/support/test_support.h"

namespace kv::settings {
namespace {

using platform::Hive;

const std::string kHkcu = "/Corvane/HKEY_CURRENT_USER.reg";

std::string Profile(const char* section) { return ProfileKeyPath() + "\\" + section; }

// A secret store that keeps secrets beyond the run, as a keyring does.
class KeptSecrets : public platform::SecretStore {
 public:
  std::optional<std::string> Lookup(std::string_view name) override {
    auto it = secrets_.find(std::string(name));
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
  }
  Kept Store(std::string_view name, std::string_view secret) override {
    secrets_[std::string(name)] = std::string(secret);
    return Kept::Persistently;
  }
  bool Remove(std::string_view name) override {
    secrets_.erase(std::string(name));
    return true;
  }
  bool Persistent() const override { return true; }

 private:
  std::map<std::string, std::string> secrets_;
};

class SettingsTest : public ::testing::Test {
 protected:
  std::shared_ptr<platform::MemoryHiveStorage> storage = std::make_shared<platform::MemoryHiveStorage>();
  platform::Registry registry{storage};
  std::unique_ptr<platform::SecretStore> secrets = std::make_unique<KeptSecrets>();
  SettingsStore store{registry, *secrets};
};

TEST_F(SettingsTest, FreshUserGetsDefaultsDerivedTextsAndOneProxyImport) {
  Settings s = store.Load();
  const Settings defaults;
  const std::string home = std::getenv("HOME");
  EXPECT_EQ(s.reportHeader, "Compact Disc Database Report");
  EXPECT_EQ(s.reportSubHeader, "Report printed by {NAME} on {DATE} - {TIME}");
  EXPECT_EQ(s.reportFooter, "Printed using Corvane KV-CDPlayer - Page {PAGE}");
  EXPECT_EQ(s.exportFileName, home + "/Desktop/Export.dbd");
  EXPECT_EQ(s.systemProxyParamsLoaded, 1);
  EXPECT_EQ(s.useProxy, 0) << "no proxy anywhere: the state of a machine without one";
  EXPECT_EQ(registry.ReadDword(Hive::CurrentUser, Profile("Internet Access"), "SystemProxyParamsLoaded"), 1u)
      << "written at once";
  EXPECT_EQ(s.cddbSite, "gnudb.gnudb.org");
  EXPECT_EQ(s.cddbSitePort, 888);
  EXPECT_EQ(s.dernierAlbumPos, 65535);
  EXPECT_EQ(s.player0PosX, -5000);
  EXPECT_EQ(s.backColor, 0x404000);
  EXPECT_EQ(s.exportFieldDelimiter, "\"");
  // Every other value is its default.
  for (const SettingField& f : SettingsTable()) {
    const std::string n = f.name;
    if (n == "ReportHeader" || n == "ReportSubHeader" || n == "ReportFooter" || n == "ExportFileName" ||
        n == "SystemProxyParamsLoaded")
      continue;
    if (f.IsText()) EXPECT_EQ(f.GetText(s), f.GetText(defaults)) << n;
    else EXPECT_EQ(f.GetInteger(s), f.GetInteger(defaults)) << n;
  }
}

// A program that loads and never saves (kvcd) must not use up the import: the imported values are in
// the hive together with the flag.
TEST_F(SettingsTest, ImportedProxyIsKeptByALoadWithoutSave) {
  ::setenv("http_proxy", "http://proxy.example:3128", 1);
  ::setenv("ftp_proxy", "ftp.proxy.example:2121", 1);
  {
    platform::Registry reg(storage);
    SettingsStore st(reg, *secrets);
    Settings first = st.Load();
    EXPECT_EQ(first.proxyAddress, "proxy.example");
  }
  ::unsetenv("http_proxy");
  ::unsetenv("ftp_proxy");
  platform::Registry reg(storage);
  SettingsStore st(reg, *secrets);
  Settings again = st.Load();
  EXPECT_EQ(again.systemProxyParamsLoaded, 1);
  EXPECT_EQ(again.proxyAddress, "proxy.example");
  EXPECT_EQ(again.proxyPort, 3128);
  EXPECT_EQ(again.proxyAddressFtp, "ftp.proxy.example");
  EXPECT_EQ(again.proxyPortFtp, 2121);
  EXPECT_EQ(again.useProxy, 1);
  EXPECT_EQ(reg.ReadText(Hive::CurrentUser, kMakerKeyPath, "ProxyPort"), "3128") << "decimal text, as a save writes";
}

TEST_F(SettingsTest, ImportFlagAndValuesAreOneHiveWrite) {
  registry.WriteText(Hive::CurrentUser, kInternetSettingsKey, "ProxyServer", "http=p1:81;ftp=p2:21");
  const int before = storage->StoreCount();
  Settings s;
  ASSERT_TRUE(ImportSystemProxy(registry, s));
  EXPECT_EQ(storage->StoreCount(), before + 1);
  EXPECT_EQ(registry.ReadText(Hive::CurrentUser, kMakerKeyPath, "ProxyAddress"), "p1");
  EXPECT_EQ(registry.ReadText(Hive::CurrentUser, kMakerKeyPath, "ProxyAddressFtp"), "p2");
  EXPECT_EQ(registry.ReadText(Hive::CurrentUser, kMakerKeyPath, "UseProxy"), "-1");
}

TEST_F(SettingsTest, LoadCreatesTheMakerWideKey) {
  ASSERT_FALSE(registry.KeyExists(Hive::CurrentUser, kMakerKeyPath));
  registry.WriteDword(Hive::CurrentUser, Profile("Internet Access"), "SystemProxyParamsLoaded", 1);  // no import
  store.Load();
  EXPECT_TRUE(registry.KeyExists(Hive::CurrentUser, kMakerKeyPath));
  EXPECT_NE(storage->Contents(Hive::CurrentUser)->find("\\Corvane\\Internet Access]\r\n"),
            std::string::npos);
}

TEST_F(SettingsTest, ProxyImportRunsOncePerProfile) {
  store.Load();
  ::setenv("http_proxy", "http://proxy.example:3128", 1);
  Settings s = store.Load();
  EXPECT_EQ(s.proxyAddress, "") << "already imported";
  EXPECT_EQ(s.useProxy, 0);
}

TEST(ProxyParseTest, SchemesEntriesAndFallback) {
  struct Case {
    const char* text;
    ProxyEndpoint http, ftp;
  } cases[] = {
      {"http=proxy1:8080;ftp=proxy2:21", {"proxy1", 8080}, {"proxy2", 21}},
      {"proxy:3128", {"proxy", 3128}, {"proxy", 3128}},
      {"HTTP=proxy1:8080", {"HTTP=proxy1", 8080}, {"HTTP=proxy1", 8080}},  // the scheme is compared exactly
      {"", {"", 0}, {"", 0}},
      {"   ", {"", 0}, {"", 0}},
      {"  proxy:3128  ", {"proxy", 3128}, {"proxy", 3128}},
      {"proxy", {"proxy", 0}, {"proxy", 0}},
      {"http=proxy1;ftp=proxy2:x", {"proxy1", 0}, {"proxy2", 0}},
      {"a=1;b=2;c=3;d=4;http=p:1", {"p", 1}, {"a=1;b=2;c=3;d=4;http=p", 1}},
      {"a=1;b=2;c=3;d=4;e=5;http=p:1", {"a=1;b=2;c=3;d=4;e=5;http=p", 1}, {"a=1;b=2;c=3;d=4;e=5;http=p", 1}},
      {"https=s:443;http=h:80", {"h", 80}, {"https=s", 443}},
      {"http=;ftp=f:21", {"", 0}, {"f", 21}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseProxyForScheme(c.text, "http"), c.http) << c.text;
    EXPECT_EQ(ParseProxyForScheme(c.text, "ftp"), c.ftp) << c.text;
  }
}

TEST(ProxyParseTest, EnvironmentValuesBecomeAProxyServerText) {
  struct Case {
    const char* value;
    const char* hostPort;
  } cases[] = {
      {"http://proxy.example:3128/", "proxy.example:3128"},
      {"http://user:secret@proxy.example:3128", "proxy.example:3128"},
      {"proxy.example:8080", "proxy.example:8080"},
      {"http://proxy.example", "proxy.example:80"},
      {"", ""},
      {"http://", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProxyHostPort(c.value), c.hostPort) << c.value;

  EXPECT_EQ(ProxyServerFromEnvironment(), "");
  ::setenv("HTTP_PROXY", "http://upper:1", 1);
  ::setenv("http_proxy", "http://lower:2", 1);
  EXPECT_EQ(ProxyServerFromEnvironment(), "http=lower:2;ftp=") << "the lower-case name comes first";
  ::unsetenv("http_proxy");
  ::setenv("FTP_PROXY", "ftp://f:21", 1);
  EXPECT_EQ(ProxyServerFromEnvironment(), "http=upper:1;ftp=f:21");
}

TEST_F(SettingsTest, ProxyImportFromTheSystemKey) {
  struct Case {
    const char* server;     // nullptr: no "ProxyServer" value
    std::optional<std::uint32_t> enable;
    ProxyEndpoint http, ftp;
    std::int32_t useProxy;
  } cases[] = {
      {"http=proxy1:8080;ftp=proxy2:21", 1u, {"proxy1", 8080}, {"proxy2", 21}, 1},
      {"proxy:3128", 0u, {"proxy", 3128}, {"proxy", 3128}, 0},
      {"proxy:3128", std::nullopt, {"proxy", 3128}, {"proxy", 3128}, -1},
      {nullptr, std::nullopt, {"", 0}, {"", 0}, -1},
  };
  for (const Case& c : cases) {
    auto mem = std::make_shared<platform::MemoryHiveStorage>();
    platform::Registry reg(mem);
    reg.CreateKey(Hive::CurrentUser, kInternetSettingsKey);
    if (c.server) reg.WriteText(Hive::CurrentUser, kInternetSettingsKey, "ProxyServer", c.server);
    if (c.enable) reg.WriteDword(Hive::CurrentUser, kInternetSettingsKey, "ProxyEnable", *c.enable);
    SettingsStore st(reg, *secrets);
    Settings s = st.Load();
    EXPECT_EQ((ProxyEndpoint{s.proxyAddress, s.proxyPort}), c.http) << (c.server ? c.server : "(none)");
    EXPECT_EQ((ProxyEndpoint{s.proxyAddressFtp, s.proxyPortFtp}), c.ftp);
    EXPECT_EQ(s.useProxy, c.useProxy);
    ASSERT_TRUE(st.Save(s));
    EXPECT_EQ(reg.ReadText(Hive::CurrentUser, kMakerKeyPath, "UseProxy"), std::to_string(c.useProxy))
        << "maker-wide integers are stored as text";
  }
}

TEST_F(SettingsTest, ProxyImportFromTheEnvironment) {
  ::setenv("http_proxy", "http://user:pw@proxy.example:3128/", 1);
  ::setenv("FTP_PROXY", "ftpproxy.example:2121", 1);
  Settings s = store.Load();
  EXPECT_EQ(s.proxyAddress, "proxy.example");
  EXPECT_EQ(s.proxyPort, 3128);
  EXPECT_EQ(s.proxyAddressFtp, "ftpproxy.example");
  EXPECT_EQ(s.proxyPortFtp, 2121);
  EXPECT_EQ(s.useProxy, 1);
  EXPECT_EQ(s.proxyAuthenticationLogin, "") << "credentials in the URL are not imported";
}

TEST_F(SettingsTest, OnlyAnFtpProxyInTheEnvironmentLeavesHttpOff) {
  ::setenv("ftp_proxy", "ftpproxy.example:2121", 1);
  Settings s = store.Load();
  EXPECT_EQ(s.proxyAddress, "");
  EXPECT_EQ(s.proxyPort, 0);
  EXPECT_EQ(s.proxyAddressFtp, "ftpproxy.example");
  EXPECT_EQ(s.useProxy, 0);
}

TEST(EmailSplitTest, SplitsAtTheLastAt) {
  struct Case {
    const char* email;
    const char* user;
    const char* host;
  } cases[] = {
      {"jane@example.org", "jane", "example.org"},
      {"no-at-sign", "", ""},
      {"a@b@c.example", "a@b", "c.example"},
      {"@host", "", "host"},
      {"user@", "user", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string user = "x", host = "y";
    SplitEmail(c.email, user, host);
    EXPECT_EQ(user, c.user) << c.email;
    EXPECT_EQ(host, c.host) << c.email;
  }
}

TEST_F(SettingsTest, MailDefaultsComeFromTheFirstAccountWithAnAddress) {
  const std::string accounts = "Software\\Microsoft\\Internet Account Manager\\Accounts";
  registry.WriteText(Hive::CurrentUser, accounts + "\\00000001", "Account Name", "news only");
  registry.WriteText(Hive::CurrentUser, accounts + "\\00000002", "SMTP Email Address", "jane@example.org");
  registry.WriteText(Hive::CurrentUser, accounts + "\\00000002", "POP3 Server", "pop.example.org");
  registry.WriteText(Hive::CurrentUser, accounts + "\\00000003", "SMTP Email Address", "other@example.org");
  Settings s = store.Load();
  EXPECT_EQ(s.email, "jane@example.org");
  EXPECT_EQ(s.smtpHost, "pop.example.org") << "only the POP3 server is known for this account";
  EXPECT_EQ(s.emailUser, "jane");
  EXPECT_EQ(s.emailHost, "example.org");

  registry.WriteText(Hive::CurrentUser, accounts + "\\00000002", "SMTP Server", "smtp.example.org");
  registry.DeleteValue(Hive::CurrentUser, Profile("prefs"), "Email");
  EXPECT_EQ(store.Load().smtpHost, "smtp.example.org") << "the sending server is preferred";
}

TEST_F(SettingsTest, UserEmailWinsOverAccountsAndIsSplit) {
  const std::string accounts = "Software\\Microsoft\\Internet Account Manager\\Accounts";
  registry.WriteText(Hive::CurrentUser, accounts + "\\1", "SMTP Email Address", "jane@example.org");
  registry.WriteText(Hive::CurrentUser, accounts + "\\1", "POP3 Server", "pop.example.org");
  store.WriteProfileText("prefs", "Email", "mine-without-at");
  store.WriteProfileText("prefs", "SmtpHost", "mail.mine.example");
  Settings s = store.Load();
  EXPECT_EQ(s.email, "mine-without-at");
  EXPECT_EQ(s.smtpHost, "mail.mine.example");
  EXPECT_EQ(s.emailUser, "");
  EXPECT_EQ(s.emailHost, "");
}

TEST_F(SettingsTest, SixteenBitValuesAndTheirSavedForm) {
  store.WriteProfileInteger("position", "PlayerSize", 65536);
  Settings s = store.Load();
  EXPECT_EQ(s.playerSize, 0) << "only the low 16 bits are used";
  EXPECT_EQ(s.dernierAlbumPos, 65535) << "missing";
  ASSERT_TRUE(store.Save(s));
  EXPECT_EQ(registry.ReadDword(Hive::CurrentUser, Profile("album"), "DernierAlbumPos"), 65535u);
  EXPECT_EQ(registry.ReadDword(Hive::CurrentUser, Profile("position"), "PlayerSize"), 0u);
  store.WriteProfileInteger("album", "DernierAlbumPos", 0x12345);
  EXPECT_EQ(store.Load().dernierAlbumPos, 0x2345);
}

TEST_F(SettingsTest, ValuesOfTheOtherTypeReadAsDefaults) {
  store.WriteProfileText("general", "Volume", "80");
  registry.WriteDword(Hive::CurrentUser, Profile("misc"), "ReportFont", 3);
  registry.WriteDword(Hive::CurrentUser, kMakerKeyPath, "ProxyPort", 8080);
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "ProxyPortFtp", "21abc");
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "UseProxyAuthentication", "yes");
  store.WriteProfileText("colors", "CustColor03", "16711680");
  store.WriteProfileText("colors", "CustColor04", "red");
  store.WriteProfileInteger("Internet Access", "SystemProxyParamsLoaded", 1);
  Settings s = store.Load();
  EXPECT_EQ(s.volume, 50);
  EXPECT_EQ(s.reportFont, "Arial");
  EXPECT_EQ(s.proxyPort, 0) << "maker-wide values are texts";
  EXPECT_EQ(s.proxyPortFtp, 21) << "decimal conversion of the leading digits";
  EXPECT_EQ(s.useProxyAuthentication, 0);
  EXPECT_EQ(s.customColors[2], 16711680);
  EXPECT_EQ(s.customColors[3], 0);
}

TEST_F(SettingsTest, ReportTextsOnlyExactAtIsReplaced) {
  store.WriteProfileText("misc", "ReportHeader", "My discs");
  store.WriteProfileText("misc", "ReportFooter", "@ ");
  Settings s = store.Load();
  EXPECT_EQ(s.reportHeader, "My discs");
  EXPECT_EQ(s.reportSubHeader, "Report printed by {NAME} on {DATE} - {TIME}");
  EXPECT_EQ(s.reportFooter, "@ ");
  ASSERT_TRUE(store.Save(s));
  EXPECT_EQ(registry.ReadText(Hive::CurrentUser, Profile("misc"), "ReportSubHeader"),
            "Report printed by {NAME} on {DATE} - {TIME}")
      << "the replaced text is what is saved";
}

TEST_F(SettingsTest, EverythingSavedLoadsBackAndThePasswordStaysOutOfTheHive) {
  Settings changed = store.Load();
  for (const SettingField& f : SettingsTable()) {
    if (f.IsText()) f.SetText(changed, "v\xE9 " + f.name);
    else f.SetInteger(changed, 1000 + static_cast<std::int64_t>(f.name.size()));
  }
  changed.systemProxyParamsLoaded = 1;  // else the import runs again
  ASSERT_TRUE(store.Save(changed));
  Settings loaded = store.Load();
  for (const SettingField& f : SettingsTable()) {
    if (f.IsText()) EXPECT_EQ(f.GetText(loaded), f.GetText(changed)) << f.name;
    else EXPECT_EQ(f.GetInteger(loaded), f.GetInteger(changed)) << f.name;
  }
  std::string hive = *storage->Contents(Hive::CurrentUser);
  EXPECT_EQ(hive.find("ProxyAuthenticationPassword"), std::string::npos);
  EXPECT_EQ(secrets->Lookup("ProxyAuthenticationPassword"), "v\xE9 ProxyAuthenticationPassword");
  EXPECT_NE(hive.find("\"ProxyPort\"=\"1009\""), std::string::npos) << "maker-wide integers are decimal text";
  EXPECT_NE(hive.find("\"CustColor01\"=\"1011\""), std::string::npos) << "colours are decimal text";
  EXPECT_NE(hive.find("\"Volume\"=dword:000003ee"), std::string::npos);

  loaded.proxyAuthenticationPassword.clear();
  ASSERT_TRUE(store.Save(loaded));
  EXPECT_EQ(secrets->Lookup("ProxyAuthenticationPassword"), std::nullopt);
}

TEST_F(SettingsTest, PasswordFoundInTheHiveMovesToTheSecretStore) {
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "ProxyAuthenticationPassword", "old secret");
  Settings s = store.Load();
  EXPECT_EQ(s.proxyAuthenticationPassword, "old secret");
  EXPECT_EQ(secrets->Lookup("ProxyAuthenticationPassword"), "old secret");
  EXPECT_EQ(registry.ReadValue(Hive::CurrentUser, kMakerKeyPath, "ProxyAuthenticationPassword"), std::nullopt);
}

// Without a keyring the password found in the hive would live for this run only: the hive keeps it.
TEST_F(SettingsTest, PasswordFoundInTheHiveStaysWhenTheStoreKeepsItForTheSessionOnly) {
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "ProxyAuthenticationPassword", "old secret");
  auto session = platform::MakeSessionSecretStore();
  SettingsStore st(registry, *session);
  Settings s = st.Load();
  EXPECT_EQ(s.proxyAuthenticationPassword, "old secret");
  EXPECT_EQ(registry.ReadText(Hive::CurrentUser, kMakerKeyPath, "ProxyAuthenticationPassword"), "old secret");
  EXPECT_TRUE(st.Save(s)) << "unchanged: the hive still keeps it";
  EXPECT_EQ(registry.ReadText(Hive::CurrentUser, kMakerKeyPath, "ProxyAuthenticationPassword"), "old secret")
      << "the only lasting copy is not deleted";
  s.proxyAuthenticationPassword = "changed";
  EXPECT_FALSE(st.Save(s)) << "a new password kept for the session only is not saved";
  EXPECT_EQ(registry.ReadText(Hive::CurrentUser, kMakerKeyPath, "ProxyAuthenticationPassword"), "old secret")
      << "and never written to the hive";
  platform::Registry again(storage);
  auto nextRun = platform::MakeSessionSecretStore();
  EXPECT_EQ(SettingsStore(again, *nextRun).Load().proxyAuthenticationPassword, "old secret");
}

TEST_F(SettingsTest, SaveFailsWhenTheKeyringRefusesThePassword) {
  auto session = platform::MakeSessionSecretStore();  // keeps it for the session only, as a refusing keyring does
  SettingsStore st(registry, *session);
  Settings s = st.Load();
  s.proxyAuthenticationPassword = "new";
  s.volume = 77;
  EXPECT_FALSE(st.Save(s));
  EXPECT_EQ(registry.ReadDword(Hive::CurrentUser, Profile("general"), "Volume"), 77u) << "the rest is saved";
  EXPECT_EQ(registry.ReadValue(Hive::CurrentUser, kMakerKeyPath, "ProxyAuthenticationPassword"), std::nullopt)
      << "never in the hive";
}

TEST_F(SettingsTest, SaveIsOneHiveWrite) {
  Settings s = store.Load();
  const int before = storage->StoreCount();
  ASSERT_TRUE(store.Save(s));
  EXPECT_EQ(storage->StoreCount(), before + 1);
}

// A second program with its own copy of the settings (the player beside kvcd): its own registry
// object over the same hive.
struct OtherProgram {
  explicit OtherProgram(std::shared_ptr<platform::MemoryHiveStorage> storage)
      : registry(std::move(storage)), store(registry, secrets) {}
  platform::Registry registry;
  KeptSecrets secrets;
  SettingsStore store;
};

std::optional<std::uint32_t> Dword(const std::shared_ptr<platform::MemoryHiveStorage>& storage, const char* section,
                                   const char* name) {
  return platform::Registry(storage).ReadDword(Hive::CurrentUser, Profile(section), name);
}

TEST_F(SettingsTest, EachSaveWritesWhatItsProgramChanged) {
  store.Load();  // a hive with every value in it
  ASSERT_TRUE(store.Save(store.Load()));
  OtherProgram player(storage), kvcd(storage);
  Settings atPlayer = player.store.Load();
  Settings atKvcd = kvcd.store.Load();

  atKvcd.volume = 80;
  ASSERT_TRUE(kvcd.store.Save(atKvcd));
  atPlayer.dureeIntro = 25;
  ASSERT_TRUE(player.store.Save(atPlayer));
  EXPECT_EQ(Dword(storage, "general", "Volume"), 80u) << "the other program's change stays";
  EXPECT_EQ(Dword(storage, "general", "DureeIntro"), 25u);

  // Later saves count from the last one: kvcd's record still holds the old intro length.
  atKvcd.cddbSite = "cddb.example";
  ASSERT_TRUE(kvcd.store.Save(atKvcd));
  EXPECT_EQ(Dword(storage, "general", "DureeIntro"), 25u);
  EXPECT_EQ(platform::Registry(storage).ReadText(Hive::CurrentUser, Profile("prefs"), "CddbSite"), "cddb.example");

  // Both change one value: the later save wins.
  atPlayer.volume = 33;
  ASSERT_TRUE(player.store.Save(atPlayer));
  EXPECT_EQ(Dword(storage, "general", "Volume"), 33u);
  atKvcd.volume = 44;
  ASSERT_TRUE(kvcd.store.Save(atKvcd));
  EXPECT_EQ(Dword(storage, "general", "Volume"), 44u);
}

// A fresh profile: the load's defaults and derived texts are written at exit, but never over a value
// another program wrote after that load.
TEST_F(SettingsTest, DefaultsAndDerivedTextsGoInOnlyWhereNoOtherProgramWrote) {
  OtherProgram player(storage), kvcd(storage);
  Settings atPlayer = player.store.Load();
  Settings atKvcd = kvcd.store.Load();
  atKvcd.reportHeader = "My discs";
  atKvcd.volume = 80;
  ASSERT_TRUE(kvcd.store.Save(atKvcd));

  for (int save = 0; save < 2; ++save) {
    ASSERT_TRUE(player.store.Save(atPlayer));
    platform::Registry reader(storage);
    EXPECT_EQ(reader.ReadText(Hive::CurrentUser, Profile("misc"), "ReportHeader"), "My discs") << save;
    EXPECT_EQ(reader.ReadDword(Hive::CurrentUser, Profile("general"), "Volume"), 80u) << save;
    EXPECT_EQ(reader.ReadText(Hive::CurrentUser, Profile("misc"), "ReportSubHeader"),
              "Report printed by {NAME} on {DATE} - {TIME}")
        << "the derived text is what is saved";
    EXPECT_EQ(reader.ReadDword(Hive::CurrentUser, Profile("album"), "DernierAlbumPos"), 65535u);
  }
}

TEST_F(SettingsTest, ASingleValueWriteCountsAsSaved) {
  OtherProgram player(storage), kvcd(storage);
  Settings atPlayer = player.store.Load();
  kvcd.store.Load();
  atPlayer.databaseAppendCount = 5;
  ASSERT_TRUE(player.store.WriteProfileInteger("misc", "DatabaseAppendCount", 5));
  ASSERT_TRUE(kvcd.store.WriteProfileInteger("misc", "DatabaseAppendCount", 7));
  ASSERT_TRUE(player.store.Save(atPlayer));
  EXPECT_EQ(Dword(storage, "misc", "DatabaseAppendCount"), 7u) << "written before, not again at exit";
  atPlayer.databaseAppendCount = 9;
  ASSERT_TRUE(player.store.Save(atPlayer));
  EXPECT_EQ(Dword(storage, "misc", "DatabaseAppendCount"), 9u);
}

TEST_F(SettingsTest, AFailedSaveSaysWhyAndIsWrittenByTheNextOne) {
  Settings s = store.Load();
  s.volume = 61;
  storage->SetFailWrites(true);
  EXPECT_FALSE(store.Save(s));
  EXPECT_EQ(store.LastProblem(), "the registry hive HKEY_CURRENT_USER can't be written (No space left on device)");
  storage->SetFailWrites(false);
  ASSERT_TRUE(store.Save(s));
  EXPECT_EQ(store.LastProblem(), "");
  EXPECT_EQ(Dword(storage, "general", "Volume"), 61u);

  auto session = platform::MakeSessionSecretStore();
  SettingsStore st(registry, *session);
  Settings withPassword = st.Load();
  withPassword.proxyAuthenticationPassword = "new";
  EXPECT_FALSE(st.Save(withPassword));
  EXPECT_NE(st.LastProblem().find("proxy password"), std::string::npos) << st.LastProblem();
}

TEST(SettingsFilesTest, ExportPathFollowsTheXdgDesktopFolder) {
  const std::string home = std::getenv("HOME");
  test::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs",
                  "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  platform::Registry registry;
  auto secrets = platform::MakeSessionSecretStore();
  SettingsStore store(registry, *secrets);
  Settings s = store.Load();
  EXPECT_EQ(s.exportFileName, home + "/Bureau/Export.dbd");
  ASSERT_TRUE(store.Save(s));
  std::string hive = test::ReadFile(platform::XdgConfigHome() + kHkcu);
  EXPECT_EQ(hive.rfind("REGEDIT4\r\n", 0), 0u);
  EXPECT_NE(hive.find("[HKEY_CURRENT_USER\\Software\\Corvane\\KV-CDPlayer 2.5\\io]"), std::string::npos);

  test::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk/\"\n");
  registry.DeleteValue(Hive::CurrentUser, ProfileKeyPath() + "\\io", "ExportFileName");
  EXPECT_EQ(store.Load().exportFileName, "/srv/desk/Export.dbd");
  test::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"relative\"\n");
  registry.DeleteValue(Hive::CurrentUser, ProfileKeyPath() + "\\io", "ExportFileName");
  EXPECT_EQ(store.Load().exportFileName, home + "/Desktop/Export.dbd");
}

// A desktop folder whose name has no single-byte form would give a path with '?' in it, naming no folder.
TEST(SettingsFilesTest, ExportPathFallsBackToHomeWhenTheDesktopNameDoesNotFitTheCodePage) {
  const std::string home = std::getenv("HOME");
  test::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs",
                  "XDG_DESKTOP_DIR=\"$HOME/\xD0\xA0\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x87\xD0\xB8\xD0\xB9 \xD1\x81\xD1\x82\xD0\xBE\xD0\xBB\"\n");
  EXPECT_EQ(DefaultExportPath(), home + "/Export.dbd");
  test::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Caf\xC3\xA9\"\n");
  EXPECT_EQ(DefaultExportPath(), home + "/Caf\xE9/Export.dbd") << "a name that fits is converted";

  const std::string odd = home + "/\xE6\xA1\x8C";
  ::setenv("HOME", odd.c_str(), 1);
  test::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
  EXPECT_EQ(DefaultExportPath(), "") << "nothing fits: no default rather than a wrong one";
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace kv::settings
