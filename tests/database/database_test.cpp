// Lookup, merge, save, delete, search and the artist list of the database.

#include <gtest/gtest.h>

#include "player/database/index_file.h"
#include "player/database/pack.h"
#include "tests/database/db_fixture.h"

namespace kv::db {
namespace {

using testing::DbFolder;
using testing::MakeCompleteDisc;
using testing::SaveDisc;

// Lists the entry titles in index order. A save puts its entry at the front, so the newest save
// comes first.
std::vector<std::string> Titles(const Database& db) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < db.Index().Count(); ++i) titles.emplace_back(db.Index().ViewAt(i).Title);
  return titles;
}

TEST(DatabaseLookup, SharedCddbIdIsDecidedByInternalId) {
  DbFolder f;
  Database& db = *f.db;
  // Saving replaces the entry with the same CDDB id, so two entries sharing one (two discs with
  // the same CDDB id, as packing keeps them apart only by record) are put in by hand.
  ASSERT_TRUE(SaveDisc(db, 0x100, 2, "second disc"));
  // Each save puts its entry at index 0, so that record's position is read there before the next
  // save.
  const std::int32_t second = db.Index().ViewAt(0).RecordPos;
  ASSERT_TRUE(SaveDisc(db, 0x300, 1, "first disc"));
  const std::int32_t first = db.Index().ViewAt(0).RecordPos;
  ASSERT_TRUE(SaveDisc(db, 0x200, 3, "unique"));
  const std::int32_t unique = db.Index().ViewAt(0).RecordPos;
  // The index is rebuilt by hand so that entries for two different records share the CDDB id
  // 0x100.
  db.Index().Clear();
  db.Index().Append({0x200, 3, unique, 0, 0, "unique", "", ""});
  db.Index().Append({0x100, 1, first, 0, 0, "first disc", "", ""});
  db.Index().Append({0x100, 2, second, 0, 0, "second disc", "", ""});
  // A shared CDDB id is found and flagged. The first entry in index order that carries it has
  // internal id 1.
  EXPECT_NE(db.FindByCddbId(0x100), 0);
  EXPECT_TRUE(db.CddbIdShared());
  EXPECT_EQ(db.FirstMatchInternalId(), 1);

  CDisqueObject disc;
  disc.CddbId = 0x100;
  disc.InternalId = 2;
  // Internal id 2 picks the third entry, even though the second entry is the first match on the
  // CDDB id.
  ASSERT_TRUE(db.LoadFromDatabase(disc));
  EXPECT_EQ(disc.Title, "second disc") << "found by internal id although it is the second entry";

  // A unique CDDB id whose entry carries another internal id: the internal id decides.
  CDisqueObject other;
  other.CddbId = 0x200;
  other.InternalId = 99;
  EXPECT_FALSE(db.LoadFromDatabase(other));
  other.InternalId = 0;
  other.CddbId = 0x200;
  ASSERT_TRUE(db.LoadFromDatabase(other));
  EXPECT_EQ(other.Title, "unique") << "internal id 0 and a unique CDDB id: found by CDDB id";

  // Looking up CDDB id 0 finds nothing and clears the shared flag left by the earlier lookup.
  EXPECT_EQ(db.FindByCddbId(0), 0);
  EXPECT_FALSE(db.CddbIdShared());
}

// The current disc has 12 tracks with timing. A stored titles-only record is merged only when its
// track count matches: 12 merges, 11 does not.
TEST(DatabaseLookup, IncompleteStoredRecordIsMergedAndStoredAgain) {
  struct Case {
    int storedTracks;
    bool merged;
  } cases[] = {{12, true}, {11, false}};
  for (const Case& c : cases) {
    DbFolder f;
    Database& db = *f.db;
    CDisqueObject current;
    MakeCompleteDisc(current, 12, 1);
    // The stored record: titles only (an imported list), same ids.
    CDisqueObject stored;
    stored.CddbId = current.CddbId;
    stored.InternalId = current.InternalId;
    stored.Title = "Imported";
    stored.Artist = "Band";
    stored.Tracks.resize(static_cast<std::size_t>(c.storedTracks));
    for (auto& t : stored.Tracks) t.Title = "song";
    ASSERT_TRUE(db.SaveToDatabase(stored));
    // A record that has titles but no timing counts as incomplete.
    ASSERT_TRUE(stored.IsIncomplete());
    const std::string before = f.DatabaseBytes();
    const std::int32_t leadOut = current.LeadOutFrame;

    // Whether or not a merge happens, the lookup returns true and the disc keeps its own lead-out
    // frame.
    ASSERT_TRUE(db.LoadFromDatabase(current));
    EXPECT_EQ(current.LeadOutFrame, leadOut) << "own timing kept";
    if (c.merged) {
      EXPECT_EQ(current.Title, "Imported");
      EXPECT_EQ(current.Tracks[11].Title, "song");
      EXPECT_GT(f.DatabaseBytes().size(), before.size()) << "a complete record was appended";
      EXPECT_EQ(db.Index().Count(), 1u);
      // The merged, complete record is appended at the old end of the file, and the single index
      // entry now points there instead of at the incomplete record.
      EXPECT_EQ(static_cast<std::size_t>(db.Index().ViewAt(0).RecordPos), before.size());
      CDisqueObject back;
      ASSERT_TRUE(ReadRecordAt(db.DatabasePath(), db.Index().ViewAt(0).RecordPos, back));
      EXPECT_FALSE(back.IsIncomplete());
    } else {
      EXPECT_TRUE(current.Title.empty());
      EXPECT_TRUE(current.AllTracksUntitled());
      EXPECT_EQ(f.DatabaseBytes(), before) << "nothing written";
    }
  }
}

// A complete stored record replaces the current disc wholesale: title, play list and even track
// lengths that differ from the disc in the drive.
TEST(DatabaseLookup, CompleteStoredRecordWinsEntirely) {
  DbFolder f;
  Database& db = *f.db;
  CDisqueObject stored;
  MakeCompleteDisc(stored, 3, 2);
  stored.Title = "Stored";
  stored.PlayList = {2, 1};
  ASSERT_TRUE(db.SaveToDatabase(stored));
  CDisqueObject current;
  MakeCompleteDisc(current, 3, 2);
  current.Tracks[0].LengthSeconds = 1;
  ASSERT_TRUE(db.LoadFromDatabase(current));
  EXPECT_EQ(current.Title, "Stored");
  EXPECT_EQ(current.PlayList, stored.PlayList);
  EXPECT_EQ(current.Tracks[0].LengthSeconds, stored.Tracks[0].LengthSeconds);
}

// Saving ids 1/10 a second time replaces that entry and moves it to the front: a, b, a2 gives [a2,
// b].
TEST(DatabaseUpdate, OneEntryPerDiscAtTheFront) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_TRUE(SaveDisc(db, 1, 10, "a"));
  ASSERT_TRUE(SaveDisc(db, 2, 20, "b"));
  ASSERT_TRUE(SaveDisc(db, 1, 10, "a2"));
  EXPECT_EQ(Titles(db), (std::vector<std::string>{"a2", "b"}));
  // Matching by internal id alone also replaces.
  db.UpdateIndexEntry(0, 20, 999, "b2", "", "", 0, 0);
  EXPECT_EQ(Titles(db), (std::vector<std::string>{"b2", "a2"}));
  EXPECT_TRUE(db.IndexChanged());
}

// Deleting ids that are not indexed changes neither the file, nor the changed flag, nor the entry
// count.
TEST(DatabaseDelete, MarksTheRecordDeadInPlace) {
  DbFolder f;
  Database& db = *f.db;
  CDisqueObject disc;
  MakeCompleteDisc(disc, 4, 3);
  disc.Title = "to delete";
  ASSERT_TRUE(db.SaveToDatabase(disc));
  ASSERT_TRUE(SaveDisc(db, 7, 8, "stays"));
  db.SetIndexChanged(false);
  const std::string before = f.DatabaseBytes();

  db.DeleteDisc(12345, 54321);
  EXPECT_EQ(f.DatabaseBytes(), before);
  EXPECT_FALSE(db.IndexChanged());
  EXPECT_EQ(db.Index().Count(), 2u);

  // The position is taken before the delete, because the delete removes the entry that holds it.
  const std::int32_t position = db.LocateRecord(disc.CddbId, disc.InternalId);
  db.DeleteDisc(disc.CddbId, 0);
  EXPECT_TRUE(db.IndexChanged());
  EXPECT_EQ(Titles(db), (std::vector<std::string>{"stays"}));
  const std::string after = f.DatabaseBytes();
  ASSERT_EQ(after.size(), before.size());
  CDisqueObject back;
  // The dead record stays at its old offset with its ids zeroed and its title kept.
  ASSERT_TRUE(ReadRecordAt(db.DatabasePath(), position, back));
  EXPECT_EQ(back.CddbId, 0);
  EXPECT_EQ(back.InternalId, 0);
  EXPECT_EQ(back.Title, "to delete");
  // Only the 8 id bytes changed.
  int differing = 0;
  for (std::size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i];
  EXPECT_LE(differing, 8);
}

TEST(DatabaseDelete, DiscSavedTwiceStaysGoneAfterRestart) {
  // [A][B v1][B v2], delete B: the older record must not come back through the tail scan of a
  // saved index nor through a rebuild of a missing one.
  for (const bool indexSaved : {true, false}) {
    SCOPED_TRACE(indexSaved ? "index saved" : "index missing");
    DbFolder f;
    Database& db = *f.db;
    ASSERT_TRUE(SaveDisc(db, 0xA, 1, "A"));
    ASSERT_TRUE(SaveDisc(db, 0xB, 2, "B v1"));
    ASSERT_TRUE(SaveDisc(db, 0xB, 2, "B v2"));
    EXPECT_TRUE(db.DeleteDisc(0xB, 2));
    if (indexSaved)
      ASSERT_TRUE(db.SaveIndex());
    else
      std::filesystem::remove(db.IndexPath());
    Database& again = f.Reopen();
    EXPECT_EQ(Titles(again), (std::vector<std::string>{"A"}));
    EXPECT_EQ(again.FindByCddbId(0xB), 0);
  }
}

TEST(DatabaseDelete, EitherIdAloneMarksEveryRecordOfTheDiscDead) {
  // The disc: first saved before it had a CDDB id, then twice with one. Deleting it by either id
  // alone must leave none of its records alive, so no rebuild brings it back; the other disc, which
  // shares nothing with it, stays.
  struct Case {
    const char* what;
    std::int32_t cddbId, internalId;  // what the deletion is given
  } cases[] = {{"internal id only", 0, 0x51}, {"CDDB id only", 0xD15C, 0}, {"both", 0xD15C, 0x51}};
  for (const Case& c : cases) {
    for (const bool indexSaved : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.what << (indexSaved ? ", index saved" : ", index rebuilt"));
      DbFolder f;
      Database& db = *f.db;
      // The internal-id match replaces the first entry, so the index shows two titles while the
      // file holds three records of the deleted disc.
      ASSERT_TRUE(SaveDisc(db, 0, 0x51, "before the lookup"));
      ASSERT_TRUE(SaveDisc(db, 0xA, 0x1A, "other"));
      ASSERT_TRUE(SaveDisc(db, 0xD15C, 0x51, "looked up"));
      ASSERT_TRUE(SaveDisc(db, 0xD15C, 0x51, "edited"));
      ASSERT_EQ(Titles(db), (std::vector<std::string>{"edited", "other"}));
      EXPECT_TRUE(db.DeleteDisc(c.cddbId, c.internalId));
      EXPECT_EQ(Titles(db), (std::vector<std::string>{"other"}));
      if (indexSaved)
        ASSERT_TRUE(db.SaveIndex());
      else
        std::filesystem::remove(db.IndexPath());
      Database& again = f.Reopen();
      EXPECT_EQ(Titles(again), (std::vector<std::string>{"other"}));
      // A pack, which rebuilds from the file alone, keeps only the other disc.
      platform::WorkerBlock block;
      ASSERT_EQ(ReindexAndPack(again, block).status, kPackDone);
      EXPECT_EQ(Titles(again), (std::vector<std::string>{"other"}));
    }
  }
}

// While another WriterLock holds the file, the delete fails and changes nothing: not the index
// order, the flag or the bytes. It reports exactly one error, the busy text.
TEST(DatabaseDelete, BusyDatabaseChangesNothing) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_TRUE(SaveDisc(db, 0xA, 1, "A"));
  ASSERT_TRUE(SaveDisc(db, 0xB, 2, "B"));
  db.SetIndexChanged(false);
  const std::string before = f.DatabaseBytes();
  {
    WriterLock other(db.DatabasePath());
    ASSERT_TRUE(other.Ok());
    EXPECT_FALSE(db.DeleteDisc(0xB, 2));
  }
  EXPECT_EQ(Titles(db), (std::vector<std::string>{"B", "A"}));
  EXPECT_FALSE(db.IndexChanged());
  EXPECT_EQ(f.DatabaseBytes(), before);
  EXPECT_EQ(f.prompter.Texts(test::FakePrompter::Kind::Error), std::vector<std::string>{kDatabaseBusyText});
  // Once the lock is released, an unindexed disc still returns false, and B is deleted.
  EXPECT_FALSE(db.DeleteDisc(0xC, 3)) << "not indexed";
  EXPECT_TRUE(db.DeleteDisc(0xB, 2));
}

// A disc with no ids is not saved. After the file is removed, a disc with an id still fails, keeps
// Modified set and does not recreate the file.
TEST(DatabaseSave, NothingWithoutIdsOrFile) {
  DbFolder f;
  Database& db = *f.db;
  CDisqueObject disc;
  disc.Modified = 1;
  EXPECT_FALSE(db.SaveToDatabase(disc));
  std::filesystem::remove(db.DatabasePath());
  disc.CddbId = 5;
  EXPECT_FALSE(db.SaveToDatabase(disc));
  EXPECT_EQ(disc.Modified, 1) << "kept for the next save point";
  EXPECT_FALSE(std::filesystem::exists(db.DatabasePath())) << "the save never creates the file";
}

// The disc is built with the database and left modified; leaving the scope destroys it, and the
// test expects that alone to have saved it as one entry.
TEST(DatabaseSave, SaveOnResetGoesThroughTheDatabase) {
  DbFolder f;
  Database& db = *f.db;
  {
    CDisqueObject disc(&db);
    disc.CddbId = 77;
    disc.Title = "edited";
    disc.Modified = 1;
  }
  ASSERT_EQ(db.Index().Count(), 1u);
  EXPECT_EQ(db.Index().ViewAt(0).Title, "edited");
}

// Counts how many times a pack is asked for.
class CountingRequester : public PackRequester {
 public:
  void RequestPack() override { ++requests; }
  int requests = 0;
};

// The append count starts at 97. The 98th and 99th saves only raise it; the save that brings it to
// 100 asks for exactly one pack.
TEST(DatabaseSave, AutomaticPackIsRequestedAtTheHundredthAppend) {
  DbFolder f;
  Database& db = *f.db;
  MemoryAppendCount count;
  count.Set(97);
  CountingRequester requester;
  db.SetAppendCountStore(&count);
  db.SetPackRequester(&requester);
  ASSERT_TRUE(SaveDisc(db, 1, 1, "98th"));
  ASSERT_TRUE(SaveDisc(db, 2, 2, "99th"));
  EXPECT_EQ(count.Get(), 99);
  EXPECT_EQ(requester.requests, 0);
  ASSERT_TRUE(SaveDisc(db, 3, 3, "100th"));
  EXPECT_EQ(count.Get(), 100);
  EXPECT_EQ(requester.requests, 1);
}

// Criteria match parts of fields regardless of case, so "rock" takes in "Hard Rock" and "ROCK".
// Results come newest first. "Five rock" has no artist and appears in no result, even with no
// criteria.
TEST(DatabaseSearch, CriteriaAndEmptyArtists) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_TRUE(SaveDisc(db, 1, 1, "One", "A", "Rock"));
  ASSERT_TRUE(SaveDisc(db, 2, 2, "Two", "B", "Hard Rock"));
  ASSERT_TRUE(SaveDisc(db, 3, 3, "Three", "C", "ROCK"));
  ASSERT_TRUE(SaveDisc(db, 4, 4, "Four", "D", "jazz"));
  ASSERT_TRUE(SaveDisc(db, 5, 5, "Five rock", "", "rock"));
  auto search = [&](SearchCriteria c) {
    platform::WorkerBlock block;
    std::vector<std::string> titles;
    for (auto id : db.SearchDiscs(c, block)) titles.emplace_back(db.Index().View(id).Title);
    // Progress counts every index entry visited, 5 here, whether or not it matched.
    EXPECT_EQ(block.progress.load(), 5);
    return titles;
  };
  EXPECT_EQ(search({.Category = "rock"}), (std::vector<std::string>{"Three", "Two", "One"}));
  EXPECT_EQ(search({}), (std::vector<std::string>{"Four", "Three", "Two", "One"}));
  EXPECT_EQ(search({.Title = "T", .Category = "ROCK"}), (std::vector<std::string>{"Three", "Two"}));
  EXPECT_TRUE(search({.Year = "1999"}).empty()) << "an empty field never matches a criterion";

  platform::WorkerBlock cancelled;
  cancelled.cancel = true;
  // A block that is already cancelled yields no results.
  EXPECT_TRUE(db.SearchDiscs({}, cancelled).empty());
}

// The search loads each entry through its ids, not its stored position.
TEST(DatabaseSearch, LoadsEachDiscByItsIdsNotItsOwnPosition) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_TRUE(SaveDisc(db, 0x42, 1, "x", "X"));
  const std::int32_t px = db.Index().ViewAt(0).RecordPos;
  ASSERT_TRUE(SaveDisc(db, 0x99, 2, "y", "Y"));
  const std::int32_t py = db.Index().ViewAt(0).RecordPos;
  DiscIndex& index = db.Index();
  index.Clear();
  index.Append({0x42, 1, px, 0, 0, "X entry", "", ""});
  index.Append({0x42, 2, py, 0, 0, "Y entry", "", ""});  // shared CDDB id: found by internal id 2
  // "alias" has CDDB id 0 and internal id 2, which reach Y's record, so it matches artist "y" even
  // though its position holds X.
  index.Append({0, 2, px, 0, 0, "alias", "", ""});       // its own position holds X, its ids lead to Y
  auto titles = [&](const char* artist) {
    platform::WorkerBlock block;
    std::vector<std::string> out;
    for (auto id : db.SearchDiscs({.Artist = artist}, block)) out.emplace_back(db.Index().View(id).Title);
    return out;
  };
  EXPECT_EQ(titles("y"), (std::vector<std::string>{"Y entry", "alias"}));
  EXPECT_EQ(titles("x"), (std::vector<std::string>{"X entry"}));
}

// With last-name display on, artists are ordered by their last word, and "Red Band" and "red band"
// merge into one artist with two discs. Index order is newest first, so "red band" is met first
// and names it. The disc with no artist is left out of the list.
TEST(DatabaseArtists, OrderDisplayAndCounts) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_TRUE(SaveDisc(db, 1, 1, "t", "Red Band"));
  ASSERT_TRUE(SaveDisc(db, 2, 2, "t", "Various Artists"));
  ASSERT_TRUE(SaveDisc(db, 3, 3, "t", "Blue Ocean Trio"));
  ASSERT_TRUE(SaveDisc(db, 4, 4, "t", "red band"));
  ASSERT_TRUE(SaveDisc(db, 5, 5, "t", ""));
  auto on = db.BuildArtistList(true);
  ASSERT_EQ(on.size(), 3u);
  EXPECT_EQ(ArtistDisplayText(on[0], true), "Artists (Various)");
  EXPECT_EQ(ArtistDisplayText(on[1], true), "band (red)") << "the first entry met names the artist";
  EXPECT_EQ(on[1].DiscCount, 2);
  EXPECT_EQ(ArtistDisplayText(on[2], true), "Trio (Blue Ocean)");
  // With it off, the list keeps the same order but shows full names.
  auto off = db.BuildArtistList(false);
  std::vector<std::string> names;
  for (auto& a : off) names.push_back(ArtistDisplayText(a, false));
  EXPECT_EQ(names, (std::vector<std::string>{"Various Artists", "Blue Ocean Trio", "red band"}));
  EXPECT_EQ(db.DiscsOfArtist("RED BAND").size(), 2u);
  // A name beginning with '<' is shown as it stands, whatever its last name.
  CArtisteObject bracket;
  bracket.Name = "<Unknown>";
  bracket.LastName = "x";
  EXPECT_EQ(ArtistDisplayText(bracket, true), "<Unknown>");
}

}  // namespace
}  // namespace kv::db

namespace kv::db {
namespace {

// The index is rebuilt from the file at reopen. The artist search must find both the record
// holding the 10-byte alternative artist form and the record whose 300 titles of 400 characters,
// 120,000 bytes, exceed the read window.
TEST(DatabaseSearch, RecordsInEveryEncodedFormAreSearchedAlike) {
  DbFolder f;
  CDisqueObject d;
  d.CddbId = 0x51;
  d.InternalId = 0x52;
  d.Title = "Wide";
  d.Artist = "Zed";
  d.Tracks.resize(2);
  std::string wide = EncodeDiscRecord(d);
  // The artist in the UTF-16 form.
  const std::size_t at = wide.find("\x03Zed");
  ASSERT_NE(at, std::string::npos);
  // The 4 bytes found are replaced by 10, so the record grows by 6 bytes.
  wide.replace(at, 4, std::string("\xFF\xFE\xFF\x03Z\0e\0d\0", 10));
  // A record whose tracks are 300 (beyond a 64 KiB read window) with long titles.
  CDisqueObject big;
  big.CddbId = 0x61;
  big.InternalId = 0x62;
  big.Title = "Big";
  big.Artist = "Zed Long";
  big.Tracks.resize(300);
  for (auto& t : big.Tracks) t.Title = std::string(400, 't');
  test::WriteFile(f.dir / kDatabaseFileName, f.DatabaseBytes() + wide + EncodeDiscRecord(big));
  Database& db = f.Reopen();
  ASSERT_EQ(db.Index().Count(), 2u);
  platform::WorkerBlock block;
  std::vector<std::string> titles;
  for (auto id : db.SearchDiscs({.Artist = "zed"}, block)) titles.emplace_back(db.Index().View(id).Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Wide", "Big"}));
}

}  // namespace
}  // namespace kv::db
