// SearchDiscs and the artist list.

#include <algorithm>
#include <unordered_map>

#include "player/database/database.h"
#include "player/database/record_cursor.h"
#include "player/database/scan.h"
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

std::vector<std::int32_t> Database::LocateAll() const {
  // Where LoadFromDatabase finds each entry's disc: a CDDB id that no other entry carries names
  // the entry's own record; otherwise the first entry with the entry's internal id decides.
  // The entries are read in their order only; the sorted pass touches nothing but the keys.
  const std::size_t n = index_.Count();
  std::vector<std::int32_t> positions(n, 0);
  std::vector<std::uint64_t> byCddb;
  byCddb.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const DiscIndex::EntryId id = index_.IdAt(i);
    positions[i] = index_.RecordPosOf(id);
    byCddb.push_back(std::uint64_t(static_cast<std::uint32_t>(index_.CddbIdOf(id))) << 32 | i);
  }
  SortByUpper32(byCddb);
  std::vector<std::uint8_t> byInternal(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t cddbId = static_cast<std::uint32_t>(byCddb[k] >> 32);
    const bool shared = (k > 0 && (byCddb[k - 1] >> 32) == cddbId) || (k + 1 < n && (byCddb[k + 1] >> 32) == cddbId);
    if (cddbId == 0 || shared) byInternal[static_cast<std::uint32_t>(byCddb[k])] = 1;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!byInternal[i]) continue;
    const DiscIndex::EntryId first = index_.FirstByInternalId(index_.InternalIdOf(index_.IdAt(i)));
    positions[i] = first == DiscIndex::kNoEntry ? 0 : index_.RecordPosOf(first);
  }
  return positions;
}

std::vector<DiscIndex::EntryId> Database::SearchDiscs(const SearchCriteria& criteria, platform::WorkerBlock& block) {
  const SearchCriteria lower{ToLowerAscii(criteria.Title),    ToLowerAscii(criteria.Artist),
                             ToLowerAscii(criteria.Category), ToLowerAscii(criteria.Copyright),
                             ToLowerAscii(criteria.Year),     ToLowerAscii(criteria.ExtendedData)};
  std::vector<DiscIndex::EntryId> found;
  const std::size_t n = index_.Count();
  block.total.store(static_cast<long long>(n));
  auto reader = RecordReader::Open(DatabasePath(), 1 << 16, *io_);
  if (!reader) return found;
  // Each disc is found by its ids, as a lookup would; the records are then visited in file order,
  // so the file is read once from start to end.
  const std::vector<std::int32_t> positions = LocateAll();
  std::vector<std::uint64_t> visits;
  visits.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (positions[i] > 0) visits.push_back(std::uint64_t(static_cast<std::uint32_t>(positions[i])) << 32 | i);
  block.progress.fetch_add(static_cast<long long>(n - visits.size()));  // visited: nothing to load
  SortByUpper32(visits);
  RecordCursor cursor(*reader, *io_);
  std::vector<std::uint8_t> matches(n, 0);
  RecordTexts disc;
  long long visited = 0;
  for (std::size_t k = 0; k < visits.size(); ++k) {
    // The cancel flag is read at every entry; the pause gate (a mutex) and the shared counter are
    // visited every 64 entries, which the progress bar can't tell apart.
    if ((k & 63) == 0) {
      block.progress.fetch_add(visited);
      visited = 0;
      if (block.ShouldStop()) break;
    } else if (block.cancel.load(std::memory_order_relaxed)) {
      break;
    }
    ++visited;
    const std::uint64_t position = visits[k] >> 32;
    const bool matched = cursor.LeadingTexts(position, disc) && !disc.Artist.empty() &&
                         FieldMatches(disc.Year, lower.Year) && FieldMatches(disc.Artist, lower.Artist) &&
                         FieldMatches(disc.Category, lower.Category) &&
                         FieldMatches(disc.Copyright, lower.Copyright) &&
                         FieldMatches(disc.ExtendedData, lower.ExtendedData) && FieldMatches(disc.Title, lower.Title);
    // Only a disc that loads whole is found, as LoadFromDatabase would have it.
    if (matched && cursor.Loads(position)) matches[static_cast<std::uint32_t>(visits[k])] = 1;
  }
  block.progress.fetch_add(visited);
  for (std::size_t i = 0; i < n; ++i)
    if (matches[i]) found.push_back(index_.IdAt(i));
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
