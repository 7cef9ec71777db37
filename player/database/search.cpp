// SearchDiscs and the artist list.

#include <algorithm>
#include <unordered_map>

#include "player/database/database.h"
#include "player/database/text_util.h"

namespace kv::db {

namespace {

bool FieldMatches(std::string_view field, const std::string& lowerCriterion) {
  if (lowerCriterion.empty()) return true;
  return !field.empty() && ContainsLowered(field, lowerCriterion);
}

bool IsVarious(std::string_view name) {
  return name.size() >= 7 && EqualsNoCase(name.substr(0, 7), "Various");
}

}  // namespace

std::vector<DiscIndex::EntryId> Database::SearchDiscs(const SearchCriteria& criteria, platform::WorkerBlock& block) {
  const SearchCriteria lower{ToLowerAscii(criteria.Title),    ToLowerAscii(criteria.Artist),
                             ToLowerAscii(criteria.Category), ToLowerAscii(criteria.Copyright),
                             ToLowerAscii(criteria.Year),     ToLowerAscii(criteria.ExtendedData)};
  std::vector<DiscIndex::EntryId> found;
  block.total.store(static_cast<long long>(index_.Count()));
  // One open reader for the whole search; each disc is still found by its ids, as a lookup would.
  auto reader = RecordReader::Open(DatabasePath(), 1 << 16);
  if (!reader) return found;
  CDisqueObject scratch;  // for records that need the full decoder
  RecordTexts disc;
  long long visited = 0;
  for (std::size_t i = 0; i < index_.Count(); ++i) {
    // The cancel flag is read at every entry; the pause gate (a mutex) and the shared counter are
    // visited every 64 entries, which the progress bar can't tell apart.
    if ((i & 63) == 0) {
      block.progress.fetch_add(visited);
      visited = 0;
      if (block.ShouldStop()) break;
    } else if (block.cancel.load(std::memory_order_relaxed)) {
      break;
    }
    const DiscIndex::EntryId id = index_.IdAt(i);
    const IndexEntryView entry = index_.View(id);
    const std::int32_t position = LocateRecord(entry.CddbId, entry.InternalId);
    const bool loaded = position != 0 && reader->TextsAt(position, disc, scratch);
    if (loaded && !disc.Artist.empty() && FieldMatches(disc.Year, lower.Year) &&
        FieldMatches(disc.Artist, lower.Artist) && FieldMatches(disc.Category, lower.Category) &&
        FieldMatches(disc.Copyright, lower.Copyright) && FieldMatches(disc.ExtendedData, lower.ExtendedData) &&
        FieldMatches(disc.Title, lower.Title))
      found.push_back(id);
    ++visited;
  }
  block.progress.fetch_add(visited);
  return found;
}

std::vector<CArtisteObject> Database::BuildArtistList(bool sortOnLastName) const {
  std::vector<CArtisteObject> artists;
  std::unordered_map<std::string, std::size_t> byLowerName;
  for (std::size_t i = 0; i < index_.Count(); ++i) {
    const std::string_view text = index_.ViewAt(i).Artist;
    if (text.empty()) continue;
    auto it = byLowerName.find(ToLowerAscii(text));
    if (it != byLowerName.end()) {
      ++artists[it->second].DiscCount;
      continue;
    }
    CArtisteObject a;
    a.Name = std::string(TrimBlanks(text));
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos) {
      a.LastName = std::string(text);
    } else {
      a.LastName = std::string(TrimBlanks(text.substr(blank + 1)));
      a.FirstNames = std::string(TrimBlanks(text.substr(0, blank)));
    }
    a.DiscCount = 1;
    byLowerName.emplace(ToLowerAscii(a.Name), artists.size());
    artists.push_back(std::move(a));
  }
  std::stable_sort(artists.begin(), artists.end(), [sortOnLastName](const CArtisteObject& a, const CArtisteObject& b) {
    const bool va = IsVarious(a.Name), vb = IsVarious(b.Name);
    if (va != vb) return va;
    return sortOnLastName ? CompareNoCase(a.LastName, b.LastName) < 0 : CompareNoCase(a.Name, b.Name) < 0;
  });
  return artists;
}

std::vector<CIndexObject> Database::DiscsOfArtist(std::string_view name) const {
  std::vector<CIndexObject> discs;
  for (std::size_t i = 0; i < index_.Count(); ++i) {
    const IndexEntryView v = index_.ViewAt(i);
    if (EqualsNoCase(v.Artist, name)) discs.push_back(v.ToObject());
  }
  return discs;
}

std::string ArtistDisplayText(const CArtisteObject& artist, bool sortOnLastName) {
  if (sortOnLastName && (artist.Name.empty() || artist.Name[0] != '<')) {
    if (artist.FirstNames.empty()) return artist.LastName;
    return artist.LastName + " (" + artist.FirstNames + ")";
  }
  return artist.Name;
}

}  // namespace kv::db
