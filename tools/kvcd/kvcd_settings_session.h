#pragma once
// The settings store opened for one kvcd command, and the copies of its values that the network
// workers take (proxy, CDDB server, FTP firewall), as a window would put them in a worker's block.

#include <memory>

#include "platform/registry.h"
#include "platform/secret_store.h"
#include "player/settings/settings_store.h"
#include "player/cddb/cddb_query.h"
#include "player/database/database.h"

namespace kv::kvcd {

struct SettingsSession {
  SettingsSession() : secrets(platform::OpenSecretStore(nullptr)), store(registry, *secrets), settings(store.Load()) {}
  platform::Registry registry;
  std::unique_ptr<platform::SecretStore> secrets;
  settings::SettingsStore store;
  settings::Settings settings;
};

// "DatabaseAppendCount", written at once as the player does.
class SessionAppendCount : public db::AppendCountStore {
 public:
  explicit SessionAppendCount(SettingsSession& session) : session_(session) {}
  int Get() const override { return session_.settings.databaseAppendCount; }
  void Set(int count) override {
    session_.settings.databaseAppendCount = count;
    session_.store.WriteProfileInteger("misc", "DatabaseAppendCount", count);
  }

 private:
  SettingsSession& session_;
};

inline net::ProxySettings ProxyFrom(const settings::Settings& s) {
  net::ProxySettings proxy;
  proxy.useProxy = s.useProxy != 0;
  proxy.address = s.proxyAddress;
  proxy.port = s.proxyPort;
  proxy.useAuthentication = s.useProxyAuthentication != 0;
  proxy.login = s.proxyAuthenticationLogin;
  proxy.password = s.proxyAuthenticationPassword;
  return proxy;
}

inline cddb::CddbServer CddbServerFrom(const settings::Settings& s) {
  cddb::CddbServer server;
  server.site = s.cddbSite;
  server.http.proxy = ProxyFrom(s);
  server.http.hello = net::HelloIdentity{s.emailUser, s.emailHost};
  return server;
}

}  // namespace kv::kvcd
