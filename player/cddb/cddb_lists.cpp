/*
 * Loads, saves and refreshes the CDDB site and category lists. Loading falls back to the built-in
 * defaults whenever the file yields no list or an empty one. Updating sends a CDDB command over
 * HTTP, takes the answer's lines after the first (the status line) as the new list, and writes the
 * list back to its file. The sites update saves even after a failed connection; the categories
 * update saves only after an answer.
 */
#include "player/cddb/cddb_lists.h"

#include "player/database/list_file.h"
#include "player/net/http_client.h"
#include "platform/files.h"

namespace kv::cddb {
namespace {

// The decimal number at the front of `text`, read as a C integer conversion does; clamped.
std::int32_t LeadingNumber(const std::string& text) {
  // Leading blanks and tabs are skipped, then an optional sign, then digits up to the first
  // non-digit: "80abc" gives 80, "" gives 0, and "-99999999999" is clamped to -2147483647.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) {
      value = INT32_MAX;
      break;
    }
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

SiteList DefaultSites() { return {db::CSiteObject(kDefaultCddbSite, 80, "", "", "Main CDDB Site")}; }

CategoryList DefaultCategories() {
  return {"blues", "classical", "country", "data", "folk", "jazz", "misc", "newage", "reggae", "rock", "soundtrack"};
}

std::filesystem::path SitesFile() { return platform::DataFolder() + "Sites.sav"; }
std::filesystem::path CategoriesFile() { return platform::DataFolder() + "Categories.sav"; }

SiteList LoadSites(const std::filesystem::path& file) {
  auto sites = db::ReadObjectListFile<db::CSiteObject>(file);
  // A missing or damaged file and an empty list both give the defaults, so an empty saved list is
  // never kept.
  if (!sites || sites->empty()) return DefaultSites();
  return std::move(*sites);
}

CategoryList LoadCategories(const std::filesystem::path& file) {
  auto categories = db::ReadTextListFile(file);
  if (!categories || categories->empty()) return DefaultCategories();
  return std::move(*categories);
}

bool SaveSites(const std::filesystem::path& file, const SiteList& sites) {
  return db::WriteObjectListFile(file, sites);
}

bool SaveCategories(const std::filesystem::path& file, const CategoryList& categories) {
  return db::WriteTextListFile(file, categories);
}

// The line is split at its first four spaces only; the fifth part keeps the rest, spaces included.
// For "h 8880 a b Some site" the parts are "h", "8880", "a", "b" and "Some site". A line without
// spaces puts everything in the host, and two spaces in a row give an empty part.
db::CSiteObject ParseSiteLine(const std::string& line) {
  std::string parts[5];
  std::size_t from = 0;
  for (int i = 0; i < 5; ++i) {
    const auto space = i < 4 ? line.find(' ', from) : std::string::npos;
    parts[i] = line.substr(from, space == std::string::npos ? std::string::npos : space - from);
    if (space == std::string::npos) break;
    from = space + 1;
  }
  // A port that is not a number becomes 0 through LeadingNumber.
  return db::CSiteObject(parts[0], LeadingNumber(parts[1]), parts[2], parts[3], parts[4]);
}

ListUpdate UpdateSites(const net::HttpOptions& http, const std::string& host, SiteList& sites,
                       const std::filesystem::path& file, bool* saved) {
  std::vector<std::string> lines;
  ListUpdate outcome = ListUpdate::ConnectFailed;
  if (net::HttpGetLines(http, host, net::CddbCommand{"sites"}, lines)) {
    outcome = ListUpdate::Unchanged;
    if (lines.size() > 1) {
      // The old list is cleared only once the answer holds site lines.
      sites.clear();
      for (std::size_t i = 1; i < lines.size(); ++i) sites.push_back(ParseSiteLine(lines[i]));
      outcome = ListUpdate::Replaced;
    }
  }
  // The save runs whatever the outcome, a failed connection included.
  const bool ok = SaveSites(file, sites);
  if (saved) *saved = ok;
  return outcome;
}

ListUpdate UpdateCategories(const net::HttpOptions& http, const std::string& host, CategoryList& categories,
                            const std::filesystem::path& file, bool* saved) {
  // The flag stays false when the function returns early without saving.
  if (saved) *saved = false;
  std::vector<std::string> lines;
  if (!net::HttpGetLines(http, host, net::CddbCommand{"cddb lscat"}, lines)) return ListUpdate::ConnectFailed;
  ListUpdate outcome = ListUpdate::Unchanged;
  if (lines.size() > 1) {
    // Category lines are taken verbatim, without parsing.
    categories.assign(lines.begin() + 1, lines.end());
    outcome = ListUpdate::Replaced;
  }
  const bool ok = SaveCategories(file, categories);
  if (saved) *saved = ok;
  return outcome;
}

std::string UnableToConnectMessage(const std::string& host) {
  return "Unable to connect the CDDB server (" + host + "). Please verify your settings and try again.";
}

}  // namespace kv::cddb
