/*
 * Checks the functions that turn the settings record into option structures for HTTP, the CDDB
 * server, a mailed submission, the update request, exports and the playback engine. Distinct gives
 * every setting its own value, and one table compares each derived field with the setting it must
 * come from. A second test covers out-of-range values, the default socket flag, the host override
 * and the proxy-dependent firewall.
 */
#include "player/app/settings_mappings.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/string_table.h"
#include "player/cddb/submission.h"
#include "player/settings/settings_store.h"

namespace kv::app {
namespace {

// Every value different, so a value taken from the wrong setting shows.
settings::Settings Distinct() {
  // No two settings share a value, so a field copied from the wrong setting fails its row.
  settings::Settings s;
  s.proxyAddress = "proxy.example";
  s.proxyAddressFtp = "ftp-proxy.example";
  s.proxyAuthenticationPassword = "secret";
  s.proxyAuthenticationLogin = "login";
  s.useProxy = 1;
  s.proxyPort = 3128;
  s.proxyPortFtp = 2121;
  s.useProxyAuthentication = 1;
  s.proxyFtpAuthenticationType = 3;
  s.email = "user@mail.example";
  // Splitting gives emailUser "user" and emailHost "mail.example"; these are the hello user and
  // host the HTTP rows expect.
  settings::SplitEmail(s.email, s.emailUser, s.emailHost);
  s.smtpHost = "smtp.example";
  s.cddbSite = "cddb.example";
  s.cddbSitePort = 8880;
  s.cddbSubmitAddress = "submit@cddb.example";
  s.updateUser = "updater";
  s.updatePassword = "update-pw";
  s.updatePublicKey = std::string(64, 'a');
  s.exportFieldNames = 1;
  s.exportDiscExtendedData = 1;
  s.exportAddTracks = 0;
  s.exportTrackDuration = 0;
  s.exportTrackExtendedData = 1;
  s.exportFieldDelimiter = "'";
  s.exportFieldSeparator = ";";
  s.ignoreOneTrackCD = 0;
  s.dureeIntro = 17;
  s.timeMode = 4;
  s.afficheTitre = 2;
  s.showInfosInTaskBar = 0;
  s.cddbAutoConnect = 0;
  s.volume = 63;
  s.lineVolume = 3;
  return s;
}

// Turns bools into text so that they sit in the same string table as the other rows.
std::string B(bool b) { return b ? "true" : "false"; }

TEST(SettingsMappings, EachPartTakesItsOwnSettings) {
  const settings::Settings s = Distinct();
  db::CDisqueObject disc;
  disc.CddbId = 0x0C016602;
  disc.Category = "Rock";
  const net::HttpOptions http = HttpOptionsFrom(s);
  const cddb::CddbServer server = CddbServerFrom(s);
  const cddb::Submission mail = SubmissionFrom(disc, s);
  const net::UpdateRequest update = UpdateRequestFrom(s);
  const db::ExportOptions out = ExportOptionsFrom(s);
  // false here is the socket flag, read back as "sockets" false.
  const playback::EngineSettings engine = EngineSettingsFrom(s, false);

  struct Row {
    const char* what;
    std::string actual;
    std::string expected;
  };
  // Some values do not come from the record. The SMTP port is fixed at 25. The subject joins
  // "cddb", the category and the CddbId as eight lowercase hex digits. The firewall login reuses
  // the proxy login and password.
  const Row rows[] = {
      {"proxy on", B(http.proxy.useProxy), "true"},
      {"proxy host", http.proxy.address, "proxy.example"},
      {"proxy port", std::to_string(http.proxy.port), "3128"},
      {"proxy authentication", B(http.proxy.useAuthentication), "true"},
      {"proxy login", http.proxy.login, "login"},
      {"proxy password", http.proxy.password, "secret"},
      {"hello user", http.hello.user, "user"},
      {"hello host", http.hello.host, "mail.example"},
      {"CDDB site", server.site, "cddb.example"},
      {"CDDB proxy", server.http.proxy.address, "proxy.example"},
      {"CDDB hello", server.http.hello.user + "@" + server.http.hello.host, "user@mail.example"},
      {"SMTP host", mail.smtpHost, "smtp.example"},
      {"SMTP port", std::to_string(mail.port), "25"},
      {"mail from", mail.from, "user@mail.example"},
      {"mail to", mail.to, "submit@cddb.example"},
      {"mail subject", mail.subject, "cddb Rock 0c016602"},
      {"update user", update.user, "updater"},
      {"update password", update.password, "update-pw"},
      {"update key", update.publicKey, std::string(64, 'a')},
      {"update proxy", update.http.proxy.address + ":" + std::to_string(update.http.proxy.port), "proxy.example:3128"},
      {"firewall host", update.firewallHost, "ftp-proxy.example"},
      {"firewall port", std::to_string(update.firewallPort), "2121"},
      {"firewall type", std::to_string(update.firewallType), "3"},
      {"firewall login", update.firewallUser + "/" + update.firewallPassword, "login/secret"},
      {"update server", update.host, net::kUpdateServerHost},
      {"product", update.productCode + " " + update.currentVersion,
       platform::LoadString(platform::strings::kProductCode) + " " +
           platform::LoadString(platform::strings::kProductVersion)},
      {"export field names", B(out.fieldNames), "true"},
      {"export disc data", B(out.discExtendedData), "true"},
      {"export tracks", B(out.addTracks), "false"},
      {"export durations", B(out.trackDuration), "false"},
      {"export track data", B(out.trackExtendedData), "true"},
      {"export delimiter", out.fieldDelimiter, "'"},
      {"export separator", out.fieldSeparator, ";"},
      {"one-track rule", std::to_string(engine.ignoreOneTrackCD), "0"},
      {"intro length", std::to_string(engine.dureeIntro), "17"},
      {"time mode", std::to_string(engine.timeMode), "4"},
      {"title mode", std::to_string(engine.afficheTitre), "2"},
      {"task-bar titles", std::to_string(engine.showInfosInTaskBar), "0"},
      {"automatic lookup", std::to_string(engine.cddbAutoConnect), "0"},
      {"lookup site", engine.cddbSite + ":" + std::to_string(engine.cddbSitePort), "cddb.example:8880"},
      {"volume", std::to_string(engine.volume), "63"},
      {"mixer line", std::to_string(engine.lineVolume), "3"},
      {"sockets", B(engine.socketsAvailable), "false"},
  };
  // The row name printed on failure tells which mapping broke.
  for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
}

TEST(SettingsMappings, EdgeValues) {
  settings::Settings s = Distinct();
  // -1 counts as proxy on.
  s.useProxy = -1;  // imported from a system key without "ProxyEnable"
  s.useProxyAuthentication = 0;
  s.timeMode = 6;
  s.afficheTitre = -1;
  EXPECT_TRUE(ProxyFrom(s).useProxy);
  EXPECT_FALSE(ProxyFrom(s).useAuthentication);
  EXPECT_EQ(EngineSettingsFrom(s).timeMode, 0) << "a time mode out of range reads as 0";
  EXPECT_EQ(EngineSettingsFrom(s).afficheTitre, 0) << "a title mode out of range reads as 0";
  EXPECT_TRUE(EngineSettingsFrom(s).socketsAvailable);
  // The second argument replaces the update server host.
  EXPECT_EQ(UpdateRequestFrom(s, "127.0.0.1").host, "127.0.0.1");
  EXPECT_EQ(UpdateRequestFrom(s).firewallType, 3);
  s.useProxy = 0;
  EXPECT_FALSE(HttpOptionsFrom(s).proxy.useProxy);
  // The firewall type 3 is passed on only while the proxy is on.
  EXPECT_EQ(UpdateRequestFrom(s).firewallType, 0) << "no firewall unless connected through one";
}

}  // namespace
}  // namespace kv::app
