#pragma once
// The system proxy import, run once per user profile while the settings load.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "player/settings/settings.h"

namespace kv::settings {

struct ProxyEndpoint {
  std::string address;
  std::int32_t port = 0;
  bool operator==(const ProxyEndpoint&) const = default;
};

// Parses a system "ProxyServer" text for one scheme ("http", "ftp"): the first of its first five
// ';'-separated entries named exactly `scheme` ("scheme=host:port"), else the whole text split at its
// first ':'. An empty (after trimming) text gives an empty address and port 0.
ProxyEndpoint ParseProxyForScheme(std::string_view proxyServer, std::string_view scheme);

// The system proxy of a Linux session as a "ProxyServer" text: "http=HOST:PORT;ftp=HOST:PORT" from
// http_proxy (else HTTP_PROXY) and ftp_proxy (else FTP_PROXY); a side that is not set stays empty
// ("http=;ftp=HOST:PORT"); "" when neither is set. A URL loses its scheme, credentials and path;
// a missing port is 80.
std::string ProxyServerFromEnvironment();
// "HOST:PORT" of one proxy variable's value; "" when it names no host.
std::string ProxyHostPort(std::string_view value);

// Decimal conversion of a text: leading blanks, a sign and the leading digits; 0 when there are none.
std::int32_t DecimalValue(std::string_view text);

// Key of the system's Internet settings (HKEY_CURRENT_USER).
inline constexpr const char* kInternetSettingsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Runs the import when the profile's "Internet Access"\"SystemProxyParamsLoaded" is 0: fills the
// proxy addresses, ports and "UseProxy" of `settings` and writes them to the maker-wide key together
// with "SystemProxyParamsLoaded" = 1, at once and in one hive write (the flag never exists without
// the values it stands for). The proxy text is the registry's "ProxyServer" value when it exists, else the environment's;
// "UseProxy" is the key's "ProxyEnable" (-1 when the key exists without it), else 1 when an HTTP proxy
// is set in the environment and 0 when not. Returns true when the import ran.
bool ImportSystemProxy(platform::Registry& registry, Settings& settings);

}  // namespace kv::settings
