/*
 * Imports the system proxy once per profile. ImportSystemProxy checks the profile flag, takes the
 * ProxyServer text from the Internet settings key, or builds one from the proxy environment
 * variables, and parses an ftp and an http endpoint from it. It then writes the endpoints and the
 * flag in one registry batch. SplitHostPort splits an entry into host and port, and DecimalValue
 * converts the port. ProxyHostPort reduces a URL-style environment value to HOST:PORT.
 */
#include "player/settings/proxy_import.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace kv::settings {
namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The text splits only at its first ':'. For "host:8080:x", DecimalValue stops at the second colon
// and gives 8080. Without a colon the port stays 0.
ProxyEndpoint SplitHostPort(std::string_view text) {
  ProxyEndpoint e;
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    e.address = std::string(text);
  } else {
    e.address = std::string(text.substr(0, colon));
    e.port = DecimalValue(text.substr(colon + 1));
  }
  return e;
}

// The lower-case name is tried first; a variable set to an empty string counts as unset.
std::string EnvFirst(const char* lower, const char* upper) {
  for (const char* name : {lower, upper}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return {};
}

}  // namespace

std::int32_t DecimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Stopping once past 2^32 keeps v * 10 within int64 while leaving a value that the checks
    // below clamp. For example, "9999999999" stops there and gives INT32_MAX, and "-9999999999"
    // gives INT32_MIN.
    if (v > INT64_C(1) << 32) break;  // far out of range: clamped below
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

ProxyEndpoint ParseProxyForScheme(std::string_view proxyServer, std::string_view scheme) {
  std::string_view text = Trim(proxyServer);
  if (text.empty()) return {};
  std::size_t start = 0;
  // Only the first five entries are examined. An entry without '=' is its own name, so a plain
  // "host:port" matches no scheme and leads to the fallback below.
  for (int entry = 0; entry < 5 && start <= text.size(); ++entry) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    std::size_t eq = item.find('=');
    std::string_view name = item.substr(0, eq);
    if (name == scheme) {
      // An entry that is just the scheme name, with no '=', gives an empty address and port 0.
      std::string_view rest = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
      return SplitHostPort(rest);
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // With no entry named for the scheme, the whole text serves as one host:port for every scheme;
  // "proxy:3128" gives address "proxy" and port 3128 to both http and ftp.
  return SplitHostPort(text);
}

std::string ProxyHostPort(std::string_view value) {
  value = Trim(value);
  std::size_t scheme = value.find("://");
  if (scheme != std::string_view::npos) value.remove_prefix(scheme + 3);
  value = value.substr(0, value.find('/'));
  std::size_t at = value.rfind('@');
  if (at != std::string_view::npos) value.remove_prefix(at + 1);
  // A value left with only a port (":8080"), or with nothing, names no host.
  if (value.empty() || value.front() == ':') return {};
  if (value.find(':') == std::string_view::npos) return std::string(value) + ":80";
  return std::string(value);
}

std::string ProxyServerFromEnvironment() {
  std::string http = ProxyHostPort(EnvFirst("http_proxy", "HTTP_PROXY"));
  std::string ftp = ProxyHostPort(EnvFirst("ftp_proxy", "FTP_PROXY"));
  if (http.empty() && ftp.empty()) return {};
  // Both entries are always named, so neither scheme falls back to the other's text.
  return "http=" + http + ";ftp=" + ftp;
}

bool ImportSystemProxy(platform::Registry& registry, Settings& settings) {
  using platform::Hive;
  const std::string profileInternet = ProfileKeyPath() + "\\Internet Access";
  auto loaded = registry.ReadDword(Hive::CurrentUser, profileInternet, "SystemProxyParamsLoaded");
  // A non-zero flag means the import already ran for this profile, so nothing is read or written.
  if (loaded && *loaded != 0) return false;

  std::string proxyServer;
  const bool systemKey = registry.KeyExists(Hive::CurrentUser, kInternetSettingsKey);
  // A ProxyServer value that exists but is empty still takes precedence over the environment, so
  // both endpoints come out empty.
  if (auto value = registry.ReadText(Hive::CurrentUser, kInternetSettingsKey, "ProxyServer")) {
    proxyServer = *value;
  } else {
    proxyServer = ProxyServerFromEnvironment();
  }
  ProxyEndpoint ftp = ParseProxyForScheme(proxyServer, "ftp");
  ProxyEndpoint http = ParseProxyForScheme(proxyServer, "http");
  settings.proxyAddressFtp = ftp.address;
  settings.proxyPortFtp = ftp.port;
  settings.proxyAddress = http.address;
  settings.proxyPort = http.port;
  if (systemKey) {
    auto enable = registry.ReadDword(Hive::CurrentUser, kInternetSettingsKey, "ProxyEnable");
    settings.useProxy = enable ? static_cast<std::int32_t>(*enable) : -1;
  } else {
    settings.useProxy = http.address.empty() ? 0 : 1;
  }
  // The imported values go to the maker-wide key in the same hive write as the flag: a program that
  // loads without saving (kvcd) must not use up the one import and keep nothing of it.
  platform::Registry::Batch batch(registry);
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "ProxyAddress", settings.proxyAddress);
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "ProxyAddressFtp", settings.proxyAddressFtp);
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "UseProxy", std::to_string(settings.useProxy));
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "ProxyPort", std::to_string(settings.proxyPort));
  registry.WriteText(Hive::CurrentUser, kMakerKeyPath, "ProxyPortFtp", std::to_string(settings.proxyPortFtp));
  registry.WriteDword(Hive::CurrentUser, profileInternet, "SystemProxyParamsLoaded", 1);
  // Without a successful commit, neither the values nor the flag are stored, so a later load tries
  // the import again.
  batch.Commit();
  return true;
}

}  // namespace kv::settings
