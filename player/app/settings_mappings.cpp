/*
 * Translates the stored settings record into the option structs of networking, CDDB, submission,
 * update, export and the engine, and copies engine state back into it. Integer flags become
 * booleans by comparison with zero, and display modes outside their range fall back to 0. Each
 * function reads only the settings passed in and builds a new value.
 */
#include "player/app/settings_mappings.h"

#include "platform/string_table.h"
#include "player/playback/player_engine.h"

namespace kv::app {

net::ProxySettings ProxyFrom(const settings::Settings& s) {
  net::ProxySettings proxy;
  proxy.useProxy = s.useProxy != 0;
  proxy.address = s.proxyAddress;
  proxy.port = s.proxyPort;
  proxy.useAuthentication = s.useProxyAuthentication != 0;
  proxy.login = s.proxyAuthenticationLogin;
  proxy.password = s.proxyAuthenticationPassword;
  return proxy;
}

net::HttpOptions HttpOptionsFrom(const settings::Settings& s) {
  net::HttpOptions http;
  http.proxy = ProxyFrom(s);
  // The HTTP hello identity is the e-mail user and host of the settings.
  http.hello = net::HelloIdentity{s.emailUser, s.emailHost};
  return http;
}

cddb::CddbServer CddbServerFrom(const settings::Settings& s) {
  cddb::CddbServer server;
  server.site = s.cddbSite;
  server.http = HttpOptionsFrom(s);
  return server;
}

cddb::Submission SubmissionFrom(const db::CDisqueObject& disc, const settings::Settings& s) {
  return cddb::PrepareSubmission(disc, s.smtpHost, s.email, s.cddbSubmitAddress);
}

net::UpdateRequest UpdateRequestFrom(const settings::Settings& s, const std::string& host) {
  net::UpdateRequest r;
  // An empty host keeps the request's default host.
  if (!host.empty()) r.host = host;
  r.productCode = platform::LoadString(platform::strings::kProductCode);
  r.currentVersion = platform::LoadString(platform::strings::kProductVersion);
  r.http.proxy = ProxyFrom(s);
  r.user = s.updateUser;
  r.password = s.updatePassword;
  r.firewallHost = s.proxyAddressFtp;
  // The firewall log-on reuses the proxy login and password, with the FTP proxy address and port.
  r.firewallUser = s.proxyAuthenticationLogin;
  r.firewallPassword = s.proxyAuthenticationPassword;
  r.firewallPort = s.proxyPortFtp;
  // The firewall belongs to "connected through a Proxy/Firewall": without it the log-on is direct.
  r.firewallType = s.useProxy != 0 ? s.proxyFtpAuthenticationType : 0;
  r.publicKey = s.updatePublicKey;
  return r;
}

db::ExportOptions ExportOptionsFrom(const settings::Settings& s) {
  db::ExportOptions o;
  o.fieldNames = s.exportFieldNames != 0;
  o.discExtendedData = s.exportDiscExtendedData != 0;
  o.addTracks = s.exportAddTracks != 0;
  o.trackDuration = s.exportTrackDuration != 0;
  o.trackExtendedData = s.exportTrackExtendedData != 0;
  o.fieldDelimiter = s.exportFieldDelimiter;
  o.fieldSeparator = s.exportFieldSeparator;
  return o;
}

playback::EngineSettings EngineSettingsFrom(const settings::Settings& s, bool socketsAvailable) {
  playback::EngineSettings e;
  e.ignoreOneTrackCD = s.ignoreOneTrackCD;
  e.dureeIntro = s.dureeIntro;
  // A time mode outside 0 to 5 becomes 0 (7 gives 0), a title mode outside 0 to 2 likewise.
  e.timeMode = s.timeMode >= 0 && s.timeMode <= 5 ? s.timeMode : 0;
  e.afficheTitre = s.afficheTitre >= 0 && s.afficheTitre <= 2 ? s.afficheTitre : 0;
  e.showInfosInTaskBar = s.showInfosInTaskBar;
  e.cddbAutoConnect = s.cddbAutoConnect;
  e.cddbSite = s.cddbSite;
  e.cddbSitePort = s.cddbSitePort;
  e.volume = s.volume;
  e.lineVolume = s.lineVolume;
  e.socketsAvailable = socketsAvailable;
  return e;
}

// Reports whether any of the three values differed before overwriting them; the time mode is taken
// from UserTimeMode, not from the engine's settings.
bool KeepEngineState(const playback::PlayerEngine& engine, settings::Settings& s) {
  const playback::EngineSettings& now = engine.Settings();
  const bool changed =
      engine.UserTimeMode() != s.timeMode || now.afficheTitre != s.afficheTitre || now.volume != s.volume;
  s.timeMode = engine.UserTimeMode();
  s.afficheTitre = now.afficheTitre;
  s.volume = now.volume;
  return changed;
}

}  // namespace kv::app
