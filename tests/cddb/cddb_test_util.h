#pragma once
// Discs and servers shared by the CDDB suites.

#include <cstdio>
#include <string>
#include <vector>

#include "player/cddb/cddb_query.h"
#include "player/database/disc_identity.h"
#include "tests/cddb/gateway.h"

namespace kv::test {

// A disc filled as reading it from a drive does.
inline void FillDisc(db::CDisqueObject& disc, std::vector<std::int32_t> offsets, std::int32_t leadOut) {
  db::TableOfContents toc{std::move(offsets), leadOut};
  db::FillDiscFromToc(toc, disc);
}

inline std::string IdText(std::int32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<std::uint32_t>(id));
  return text;
}

// The server settings that reach `gateway` as if it were the proxy, so the host can be any name.
inline cddb::CddbServer ThroughGateway(const CddbGateway& gateway, const std::string& site = "cddb.test") {
  cddb::CddbServer s;
  s.site = site;
  s.http.proxy.useProxy = true;
  s.http.proxy.address = "127.0.0.1";
  s.http.proxy.port = gateway.Port();
  s.http.limits.connectTimeout = std::chrono::seconds(5);
  s.http.limits.idleTimeout = std::chrono::seconds(10);
  return s;
}

// A small xmcd entry: frame offsets, disc length, revision and the given field lines.
inline std::string Entry(const std::vector<int>& offsets, int seconds, const std::string& fields) {
  std::string text = "# xmcd\n#\n# Track frame offsets:\n";
  for (int o : offsets) text += "#\t" + std::to_string(o) + "\n";
  text += "#\n# Disc length: " + std::to_string(seconds) + " seconds\n#\n# Revision: 2\n#\n" + fields;
  return text;
}

}  // namespace kv::test
