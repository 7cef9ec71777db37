#pragma once
// The program-wide CDDB site and category lists: loaded once from "Sites.sav" and "Categories.sav"
// of the data folder (the built-in lists when a file is missing or damaged) and refreshed in memory
// when an update of a list from the server replaced it. The submission checks categories here.
//
// Thread rules: the user-interface thread. An update may run on a worker over a copy; the window
// then hands the new list in with Replace*.

#include "player/cddb/cddb_lists.h"
#include "player/cddb/submission.h"
#include "player/net/http_options.h"

namespace kv::app {

class CddbSiteLists {
 public:
  CddbSiteLists();

  const cddb::SiteList& Sites() const { return sites_; }
  const cddb::CategoryList& Categories() const { return categories_; }
  // The category names for CheckSubmittable.
  const db::KnownCategories& KnownCategories() const { return known_; }

  // "sites" / "cddb lscat" to the default CDDB site; the list here follows what was saved.
  cddb::ListUpdate UpdateSites(const net::HttpOptions& http, bool* saved = nullptr);
  cddb::ListUpdate UpdateCategories(const net::HttpOptions& http, bool* saved = nullptr);
  void ReplaceSites(cddb::SiteList sites) { sites_ = std::move(sites); }
  void ReplaceCategories(cddb::CategoryList categories);

 private:
  cddb::SiteList sites_;
  cddb::CategoryList categories_;
  cddb::CategoryNameList known_;
};

}  // namespace kv::app
