/*
 * Performs a CDDB lookup as two HTTP exchanges: a "cddb query" built from the disc's id, track
 * offsets and length, then a "cddb read" for the category and id taken from the chosen match.
 * CddbFetchEntry checks each answer's three-character status and returns the lines as an entry
 * without touching the disc. ApplyCddbEntry later fills the disc from those lines, and
 * CddbQueryDisc does both steps in a row. One deadline bounds both exchanges, excluding the time
 * spent in the chooser. Each ending can leave a reason in the hooks, which LookupEndMessage turns
 * into a sentence under the failure message.
 */
#include "player/cddb/cddb_query.h"

#include <cstdio>
#include <utility>

#include "player/cddb/xmcd.h"
#include "player/net/http_client.h"
#include "platform/datetime.h"
#include "platform/string_table.h"

namespace kv::cddb {
namespace {

// A null cancel pointer means the lookup is never cancelled.
bool Cancelled(const CddbQueryHooks& hooks) { return hooks.cancel && hooks.cancel->load(); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Returns -1 for any character that is not a hexadecimal digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A value outside the enumeration is named "Failed".
const char* CddbQueryResultName(CddbQueryResult result) {
  switch (result) {
    case CddbQueryResult::Success: return "Success";
    case CddbQueryResult::Cancelled: return "Cancelled";
    case CddbQueryResult::Failed: return "Failed";
    case CddbQueryResult::NoMatch: return "NoMatch";
  }
  return "Failed";
}

LookupMessage LookupEndMessage(CddbQueryResult result, const std::string& site, const std::string& limitReason) {
  // NoMatch is informational and Failed is an error; Success and Cancelled give a
  // default-constructed message.
  if (result == CddbQueryResult::NoMatch)
    return {platform::strings::kCddbNoMatch, platform::LoadString(platform::strings::kCddbNoMatch), false};
  if (result != CddbQueryResult::Failed) return {};
  std::string text = platform::LoadString(platform::strings::kCddbConnectError);
  const auto at = text.find("%s");
  // Only the first "%s" is replaced by the site.
  if (at != std::string::npos) text.replace(at, 2, site);
  if (!limitReason.empty()) {
    // A sentence of its own under the message: "The query failed: the CDDB server did not answer ...".
    std::string line = limitReason;
    // Only a leading ASCII lower-case letter is capitalized before the period is appended.
    if (line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
    text += "\n" + line + ".";
  }
  return {platform::strings::kCddbConnectError, text, true};
}

void TellLookupEnd(platform::Prompter& prompter, CddbQueryResult result, const std::string& site,
                   const std::string& limitReason) {
  const LookupMessage message = LookupEndMessage(result, site, limitReason);
  if (message.error)
    prompter.Error(message.id, message.text);
  else if (message.id != 0)
    prompter.Inform(message.id, message.text);
}

// With id 0x0A0B0C0D, tracks starting at frames 150 and 20000, and DiscLength 600, this gives
// "cddb query 0A0B0C0D 2 150 20000 600", with the count taken from TrackCount().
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

// Reads the first word as the category and the following hexadecimal digits as the id, ignoring
// the rest of the line: "rock 0x7a0b3c0d Artist / Title" gives rock and 7A0B3C0D. The "0x" prefix
// is skipped only when a hex digit follows it. With more than eight digits, only the last eight
// survive the shifts.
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

constexpr std::size_t kShownLineLength = 200;

// A server's line for a message: control bytes as "\xNN", cut after 200 characters, in quotes.
std::string Quoted(const std::string& line) {
  // Control bytes are escaped, so a tab shows as \x09 and a CR as \x0D; only the first 200 bytes
  // are shown, with "..." after a longer line.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t i = 0; i < line.size() && i < kShownLineLength; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (line.size() > kShownLineLength) out += "...";
  return out + "\"";
}

// The result, with its reason left for the caller when one is asked for.
CddbQueryResult Ending(const CddbQueryHooks& hooks, CddbQueryResult result, const std::string& reason) {
  if (hooks.failureReason) *hooks.failureReason = reason;
  return result;
}

CddbQueryResult ExchangeFailed(const CddbQueryHooks& hooks, const char* exchange, const net::HttpFailure& why,
                               const LookupDeadline& deadline) {
  // Cancellation is checked first, so an aborted exchange is reported as Cancelled rather than as
  // a failure. Otherwise a passed deadline replaces the HTTP failure's own description with the
  // limit message.
  if (Cancelled(hooks)) return Ending(hooks, CddbQueryResult::Cancelled, "cancelled");
  if (hooks.connectionFailed) *hooks.connectionFailed = true;
  if (deadline.Passed()) {
    if (hooks.overLimit) *hooks.overLimit = true;
    return Ending(hooks, CddbQueryResult::Failed,
                  std::string(exchange) + " failed: " + LookupLimitMessage(deadline.Limit()));
  }
  return Ending(hooks, CddbQueryResult::Failed, std::string(exchange) + " failed: " + why.Describe());
}

}  // namespace

CddbQueryResult CddbFetchEntry(const db::CDisqueObject& disc, const CddbServer& server, MatchChooser& chooser,
                               const CddbQueryHooks& hooks, CddbEntry& entry) {
  net::HttpOptions http = server.http;
  // The cancel flag also aborts the HTTP transfer in progress.
  if (hooks.cancel) http.abort = hooks.cancel;
  // The reason is cleared first, so a success leaves it empty.
  if (hooks.failureReason) hooks.failureReason->clear();
  LookupDeadline deadline(server.lookupLimit);

  std::vector<std::string> lines;
  net::HttpFailure why;
  if (!net::HttpGetLines(deadline.Bound(http), server.site, net::CddbCommand{FormatQueryCommand(disc)}, lines, &why))
    return ExchangeFailed(hooks, "the query", why, deadline);
  if (lines.empty())
    return Ending(hooks, CddbQueryResult::Failed, "the answer to the query is empty or no CDDB answer at all");

  // The status is the first three characters; a shorter line yields a shorter status and fails the
  // 200/211 test.
  const std::string status = lines[0].substr(0, 3);
  std::string match;
  if (lines.size() == 1) {
    // A single-line answer such as "200 rock 7a0b3c0d Title" carries its match after four
    // characters: "rock 7a0b3c0d Title".
    match = lines[0].size() >= 4 ? lines[0].substr(4) : std::string();
  } else {
    // The choice comes before the status is looked at, as the user sees the list at once.
    const auto choosing = LookupDeadline::Clock::now();
    match = chooser.Choose(lines);
    // The time the user spent choosing does not count against the lookup limit.
    deadline.Exclude(choosing);
    if (match.empty()) return Ending(hooks, CddbQueryResult::Cancelled, "no match was chosen");
  }
  // Any status other than 200 or 211 is a no-match, for example "202 No match found".
  if (status != "200" && status != "211")
    return Ending(hooks, CddbQueryResult::NoMatch, "no match: the server answered " + Quoted(lines[0]));
  if (Cancelled(hooks)) return Ending(hooks, CddbQueryResult::Cancelled, "cancelled");

  std::string category;
  std::uint32_t discId = 0;
  if (!ParseMatch(match, category, discId))
    return Ending(hooks, CddbQueryResult::Failed, "the server's match " + Quoted(match) + " is not understood");

  if (hooks.beforeRead) hooks.beforeRead();
  // The read's lines follow the query's in the same vector, so the first line of the read's answer
  // sits at index queryLines.
  const std::size_t queryLines = lines.size();
  if (!net::HttpGetLines(deadline.Bound(http), server.site, net::CddbCommand{FormatReadCommand(category, discId)},
                         lines, &why))
    return ExchangeFailed(hooks, "the read", why, deadline);
  // Only an entry fills the record: an empty answer or an error status would wipe every title.
  if (lines.size() == queryLines)
    return Ending(hooks, CddbQueryResult::Failed, "the answer to the read is empty or no CDDB answer at all");
  const std::string readStatus = lines[queryLines].substr(0, 3);
  // Only 210 is an entry; 401 means the server has none, and any other status is a failure.
  if (readStatus == "401")
    return Ending(hooks, CddbQueryResult::NoMatch, "no entry: the server answered " + Quoted(lines[queryLines]));
  if (readStatus != "210")
    return Ending(hooks, CddbQueryResult::Failed,
                  "the read is not understood: the server answered " + Quoted(lines[queryLines]));
  // An entry without a single title would only blank the record.
  if (!XmcdHasTitle(lines, disc.Tracks.size()))
    return Ending(hooks, CddbQueryResult::Failed,
                  "the entry holds no title: the server answered " + Quoted(lines[queryLines]));

  // The entry holds every line of both answers, plus the category from the match.
  entry.lines = std::move(lines);
  entry.category = std::move(category);
  return CddbQueryResult::Success;
}

// Fills the titles through XmcdParse, stamps the server and the current DOS date and time, marks
// the disc modified and sets the match's category.
void ApplyCddbEntry(db::CDisqueObject& disc, const CddbEntry& entry, const std::string& site) {
  XmcdParse(disc, entry.lines);
  disc.CddbServer = site;
  const platform::DosDateTime now = platform::DosDateTimeFromTime();
  disc.CddbDate = now.date;
  disc.CddbTime = now.time;
  disc.Modified = 1;
  disc.Category = entry.category;
}

CddbQueryResult CddbQueryDisc(db::CDisqueObject& disc, const CddbServer& server, MatchChooser& chooser,
                              const CddbQueryHooks& hooks) {
  CddbEntry entry;
  const CddbQueryResult fetched = CddbFetchEntry(disc, server, chooser, hooks, entry);
  if (fetched != CddbQueryResult::Success) return fetched;
  ApplyCddbEntry(disc, entry, server.site);
  if (hooks.afterFill) hooks.afterFill();
  // A cancel arriving after the fill returns Cancelled even though the disc already holds the
  // entry's titles.
  if (Cancelled(hooks)) return Ending(hooks, CddbQueryResult::Cancelled, "cancelled after the entry was read");
  return CddbQueryResult::Success;
}

}  // namespace kv::cddb
