#pragma once
// The CDDB site list and category list: kept in "Sites.sav" and "Categories.sav" (archive
// encoding) in the data folder, built-in defaults when a file is missing, empty or damaged, and
// refreshed from the server by the "sites" and "cddb lscat" commands.

#include <filesystem>
#include <string>
#include <vector>

#include "player/cddb/cddb_query.h"
#include "player/database/site_object.h"

namespace kv::cddb {

using SiteList = std::vector<db::CSiteObject>;
using CategoryList = std::vector<std::string>;

// One site: kDefaultCddbSite, port 80, no position, "Main CDDB Site".
SiteList DefaultSites();
// "blues", "classical", "country", "data", "folk", "jazz", "misc", "newage", "reggae", "rock",
// "soundtrack".
CategoryList DefaultCategories();

// The data folder's "Sites.sav" and "Categories.sav".
std::filesystem::path SitesFile();
std::filesystem::path CategoriesFile();

// The file's list, or the defaults when it is missing, unreadable, damaged or empty.
SiteList LoadSites(const std::filesystem::path& file);
CategoryList LoadCategories(const std::filesystem::path& file);
// The whole list into the file (through a temporary file and a rename).
bool SaveSites(const std::filesystem::path& file, const SiteList& sites);
bool SaveCategories(const std::filesystem::path& file, const CategoryList& categories);

// A line of a level-1 "sites" answer: host, port, latitude, longitude separated by single spaces,
// the description after the fourth space. Missing parts are empty (port 0).
db::CSiteObject ParseSiteLine(const std::string& line);

enum class ListUpdate {
  Replaced,       // the server's list took the place of the old one
  Unchanged,      // the server answered with one line or none: the list stays
  ConnectFailed,  // nothing reached: the list stays (show UnableToConnectMessage)
};

// "sites" to `host`; on an answer of two lines or more the list is replaced by the sites of lines
// 1 on. The list is saved to `file` in every case; `saved` (when given) tells whether that worked.
ListUpdate UpdateSites(const net::HttpOptions& http, const std::string& host, SiteList& sites,
                       const std::filesystem::path& file, bool* saved = nullptr);
// "cddb lscat" to `host`; lines 1 on become the categories. Saved only when the server answered
// (`saved` is false otherwise).
ListUpdate UpdateCategories(const net::HttpOptions& http, const std::string& host, CategoryList& categories,
                            const std::filesystem::path& file, bool* saved = nullptr);

// "Unable to connect the CDDB server (HOST). Please verify your settings and try again."
std::string UnableToConnectMessage(const std::string& host);

}  // namespace kv::cddb
