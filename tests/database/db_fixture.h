#pragma once
// Shared pieces of the database suites: a database in a scratch folder with the tests' prompter,
// and discs made from tables of contents.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/database/database.h"
#include "player/database/disc_identity.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"

namespace kv::db::testing {

// A complete disc with `tracks` tracks, both ids derived from its table of contents (`seed`
// shifts the offsets so discs differ).
inline void MakeCompleteDisc(CDisqueObject& disc, int tracks, int seed) {
  TableOfContents toc;
  std::int32_t offset = 150 + seed * 7;
  for (int t = 0; t < tracks; ++t) {
    toc.trackOffsets.push_back(offset);
    offset += 15000 + (seed * 31 + t * 17) % 3000;
  }
  toc.leadOut = offset + 75;
  FillDiscFromToc(toc, disc);
}

struct DbFolder {
  test::ScratchDir dir;
  test::FakePrompter prompter;
  std::unique_ptr<Database> db;

  DbFolder() { Reopen(); }
  // A new Database object over the same files, as at the next start of the program.
  Database& Reopen() {
    db = std::make_unique<Database>(dir.path(), &prompter);
    db->Open();
    return *db;
  }
  std::string DatabaseBytes() const { return test::ReadFile(dir / kDatabaseFileName); }
};

// A disc with only the ids and texts set, saved through the database.
inline bool SaveDisc(Database& db, std::int32_t cddbId, std::int32_t internalId, const std::string& title,
                     const std::string& artist = "Artist", const std::string& category = "rock") {
  CDisqueObject disc;
  disc.CddbId = cddbId;
  disc.InternalId = internalId;
  disc.Title = title;
  disc.Artist = artist;
  disc.Category = category;
  return db.SaveToDatabase(disc);
}

// One record of the file, as a walk from the header reads it.
struct Live {
  std::int32_t cddbId, internalId;
  std::string title;
  bool operator==(const Live&) const = default;
};

// Every record of the file with its ids and title, walking from the header; `damaged` (may be
// null) is set when a record can't be decoded (the walk ends there).
inline std::vector<Live> Walk(const std::filesystem::path& path, bool* damaged = nullptr) {
  std::vector<Live> out;
  auto reader = RecordReader::Open(path);
  if (!reader) return out;
  CDisqueObject d;
  std::uint64_t pos = kDatabaseHeaderSize;
  while (pos < reader->FileSize()) {
    if (!reader->ReadAt(static_cast<std::int64_t>(pos), d)) {
      if (damaged) *damaged = true;
      break;
    }
    out.push_back({d.CddbId, d.InternalId, d.Title});
    pos = reader->Position();
  }
  return out;
}

// Every index entry names a record that carries its ids and title.
inline void ExpectIndexMatchesFile(const Database& db) {
  for (std::size_t i = 0; i < db.Index().Count(); ++i) {
    const auto v = db.Index().ViewAt(i);
    CDisqueObject d;
    ASSERT_TRUE(ReadRecordAt(db.DatabasePath(), v.RecordPos, d)) << v.Title;
    EXPECT_EQ(d.CddbId, v.CddbId);
    EXPECT_EQ(d.InternalId, v.InternalId);
    EXPECT_EQ(d.Title, v.Title);
  }
}

}  // namespace kv::db::testing
