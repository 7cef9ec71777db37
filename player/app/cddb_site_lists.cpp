/*
 * Loads both lists once at construction and keeps the category-name list rebuilt from the category
 * list whenever it is replaced.
 */
#include "player/app/cddb_site_lists.h"

namespace kv::app {

// `known_` is built from `categories_`, which is initialized first because it is declared first.
CddbSiteLists::CddbSiteLists()
    : sites_(cddb::LoadSites(cddb::SitesFile())),
      categories_(cddb::LoadCategories(cddb::CategoriesFile())),
      known_(categories_) {}

void CddbSiteLists::ReplaceCategories(cddb::CategoryList categories) {
  categories_ = std::move(categories);
  known_ = cddb::CategoryNameList(categories_);
}

cddb::ListUpdate CddbSiteLists::UpdateSites(const net::HttpOptions& http, bool* saved) {
  // The update works on a copy, and that copy is adopted afterwards whatever the outcome was.
  cddb::SiteList sites = sites_;
  const cddb::ListUpdate outcome = cddb::UpdateSites(http, cddb::kDefaultCddbSite, sites, cddb::SitesFile(), saved);
  sites_ = std::move(sites);
  return outcome;
}

cddb::ListUpdate CddbSiteLists::UpdateCategories(const net::HttpOptions& http, bool* saved) {
  cddb::CategoryList categories = categories_;
  const cddb::ListUpdate outcome =
      cddb::UpdateCategories(http, cddb::kDefaultCddbSite, categories, cddb::CategoriesFile(), saved);
  ReplaceCategories(std::move(categories));
  return outcome;
}

}  // namespace kv::app
