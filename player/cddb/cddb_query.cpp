#include "player/cddb/cddb_query.h"

#include <cstdio>

#include "player/cddb/xmcd.h"
#include "player/net/http_client.h"
#include "platform/datetime.h"

namespace kv::cddb {
namespace {

bool Cancelled(const CddbQueryHooks& hooks) { return hooks.cancel && hooks.cancel->load(); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const char* CddbQueryResultName(CddbQueryResult result) {
  switch (result) {
    case CddbQueryResult::Success: return "Success";
    case CddbQueryResult::Cancelled: return "Cancelled";
    case CddbQueryResult::Failed: return "Failed";
    case CddbQueryResult::NoMatch: return "NoMatch";
  }
  return "Failed";
}

std::string FormatQueryCommand(const db::CDisqueObject& disc) {
  char id[16];
  std::snprintf(id, sizeof id, "%08X", static_cast<std::uint32_t>(disc.CddbId));
  std::string command = std::string("cddb query ") + id + " " + std::to_string(disc.TrackCount()) + " ";
  for (const auto& track : disc.Tracks) command += std::to_string(track.StartFrames()) + " ";
  return command + std::to_string(disc.DiscLength);
}

std::string FormatReadCommand(const std::string& category, std::uint32_t discId) {
  char id[16];
  std::snprintf(id, sizeof id, "%08X", discId);
  return "cddb read " + category + " " + id;
}

bool ParseMatch(const std::string& match, std::string& category, std::uint32_t& discId) {
  std::size_t i = 0;
  while (i < match.size() && IsSpace(match[i])) ++i;
  const std::size_t wordStart = i;
  while (i < match.size() && !IsSpace(match[i])) ++i;
  if (i == wordStart) return false;
  category = match.substr(wordStart, i - wordStart);
  while (i < match.size() && IsSpace(match[i])) ++i;
  if (i + 1 < match.size() && match[i] == '0' && (match[i + 1] == 'x' || match[i + 1] == 'X') &&
      i + 2 < match.size() && HexDigit(match[i + 2]) >= 0)
    i += 2;
  std::uint32_t id = 0;
  const std::size_t digitsStart = i;
  for (; i < match.size() && HexDigit(match[i]) >= 0; ++i) id = (id << 4) | static_cast<std::uint32_t>(HexDigit(match[i]));
  if (i == digitsStart) return false;
  discId = id;
  return true;
}

namespace {
CddbQueryResult ExchangeFailed(const CddbQueryHooks& hooks) {
  if (Cancelled(hooks)) return CddbQueryResult::Cancelled;
  if (hooks.connectionFailed) *hooks.connectionFailed = true;
  return CddbQueryResult::Failed;
}
}  // namespace

CddbQueryResult CddbQueryDisc(db::CDisqueObject& disc, const CddbServer& server, MatchChooser& chooser,
                              const CddbQueryHooks& hooks) {
  net::HttpOptions http = server.http;
  if (hooks.cancel) http.abort = hooks.cancel;

  std::vector<std::string> lines;
  if (!net::HttpGetLines(http, server.site, net::CddbCommand{FormatQueryCommand(disc)}, lines))
    return ExchangeFailed(hooks);
  if (lines.empty()) return CddbQueryResult::Failed;

  const std::string status = lines[0].substr(0, 3);
  std::string match;
  if (lines.size() == 1) {
    match = lines[0].size() >= 4 ? lines[0].substr(4) : std::string();
  } else {
    // The choice comes before the status is looked at, as the user sees the list at once.
    match = chooser.Choose(lines);
    if (match.empty()) return CddbQueryResult::Cancelled;
  }
  if (status != "200" && status != "211") return CddbQueryResult::NoMatch;
  if (Cancelled(hooks)) return CddbQueryResult::Cancelled;

  std::string category;
  std::uint32_t discId = 0;
  if (!ParseMatch(match, category, discId)) return CddbQueryResult::Failed;

  if (hooks.beforeRead) hooks.beforeRead();
  const std::size_t queryLines = lines.size();
  if (!net::HttpGetLines(http, server.site, net::CddbCommand{FormatReadCommand(category, discId)}, lines))
    return ExchangeFailed(hooks);
  // Only an entry fills the record: an empty answer or an error status would wipe every title.
  if (lines.size() == queryLines) return CddbQueryResult::Failed;
  const std::string readStatus = lines[queryLines].substr(0, 3);
  if (readStatus == "401") return CddbQueryResult::NoMatch;
  if (readStatus != "210") return CddbQueryResult::Failed;

  XmcdParse(disc, lines);
  disc.CddbServer = server.site;
  const platform::DosDateTime now = platform::DosDateTimeFromTime();
  disc.CddbDate = now.date;
  disc.CddbTime = now.time;
  disc.Modified = 1;
  disc.Category = category;
  if (hooks.afterFill) hooks.afterFill();
  return Cancelled(hooks) ? CddbQueryResult::Cancelled : CddbQueryResult::Success;
}

}  // namespace kv::cddb
