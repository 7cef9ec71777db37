#pragma once
// One CDDB lookup of a disc: "cddb query" with its id and table of contents, a choice among close
// matches, "cddb read" of the match taken, and the xmcd entry parsed into the record. Runs on a
// worker thread; the record is changed only by a successful read.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/settings/settings.h"
#include "player/cddb/cddb_result.h"
#include "player/cddb/lookup_deadline.h"
#include "player/cddb/match_chooser.h"
#include "player/database/disque_object.h"
#include "player/net/http_options.h"

namespace kv::cddb {

// Where and how to reach the CDDB server: the "CddbSite" host (HTTP always goes to port 80 or to
// the proxy) and the exchange options (proxy, hello identity from "Email", limits).
struct CddbServer {
  std::string site;
  net::HttpOptions http;
  // Longest whole lookup, both exchanges together (the user's choice between them not counted).
  std::chrono::milliseconds lookupLimit = kLookupLimit;
};

// The default of "CddbSite", also the host of the site list and of the built-in site.
inline constexpr const char* kDefaultCddbSite = settings::kDefaultCddbSite;

// "cddb query %08X %d " + "%d " per track start frame + "%d" disc length.
std::string FormatQueryCommand(const db::CDisqueObject& disc);
// "cddb read %s %08X".
std::string FormatReadCommand(const std::string& category, std::uint32_t discId);

// The category and disc id at the front of a match ("rock 0c016602 Artist / Title"): a word,
// white space, hexadecimal digits. False when either is missing.
bool ParseMatch(const std::string& match, std::string& category, std::uint32_t& discId);

struct CddbQueryHooks {
  // Set by the window only; read between exchanges (and ends a wait inside one).
  const std::atomic<bool>* cancel = nullptr;
  // Called before the "cddb read" exchange (the progress dialog's status text).
  std::function<void()> beforeRead;
  // Set to true when Failed comes from the exchange itself (server not reached, answer broken off),
  // not from what the server answered; a batch stops only then.
  bool* connectionFailed = nullptr;
  // Called once the record is filled, just before the last look at the cancel flag.
  std::function<void()> afterFill;
  // When given, set to why a lookup did not succeed (every result but Success), in English, with
  // the server's status line when it gave one: "cannot connect to ...: connection refused", "no
  // match: the server answered "202 No match found"", "the entry holds no title", ...
  std::string* failureReason = nullptr;
  // Set to true when the lookup is Failed because it ran out of server.lookupLimit (the reason then
  // names the limit: LookupLimitMessage).
  bool* overLimit = nullptr;
};

// What a lookup brought back for a disc: the answer lines of both exchanges (the read's entry
// after the query's lines) and the category of the match taken.
struct CddbEntry {
  std::vector<std::string> lines;
  std::string category;
};

// Both exchanges and the choice for `disc` (its id and table of contents), the record left alone.
// Success: `entry` holds an entry with at least one title for the disc's tracks. Every other result
// is as CddbQueryDisc gives it.
CddbQueryResult CddbFetchEntry(const db::CDisqueObject& disc, const CddbServer& server, MatchChooser& chooser,
                               const CddbQueryHooks& hooks, CddbEntry& entry);

// Fills the record from a fetched entry: its texts (XmcdParse), CddbServer = `site`,
// CddbDate/CddbTime (now), Category and Modified = 1.
void ApplyCddbEntry(db::CDisqueObject& disc, const CddbEntry& entry, const std::string& site);

// Looks `disc` up on `server.site` (CddbFetchEntry, then ApplyCddbEntry). On Success the record holds the entry's texts, CddbServer,
// CddbDate/CddbTime (now), Category and Modified = 1. A cancel arriving after the fill keeps it.
// An entry that gives no title at all (XmcdHasTitle) is Failed and leaves the record alone.
CddbQueryResult CddbQueryDisc(db::CDisqueObject& disc, const CddbServer& server, MatchChooser& chooser,
                              const CddbQueryHooks& hooks = {});

}  // namespace kv::cddb
