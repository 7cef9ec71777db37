// The hash-indexed DiscIndex and the one-pass ScanRecords against the plain walks that define them.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "player/database/archive.h"
#include "player/database/disc_index.h"
#include "player/database/id_table.h"
#include "player/database/index_file.h"
#include "player/database/scan.h"

namespace kv::db {
namespace {

// The definitions, walked naively over a vector.
struct ModelIndex {
  // Kept in index order, with slot 0 as the front where Update inserts. ExpectSame compares the
  // DiscIndex against this vector slot by slot, so order matters as much as content.
  std::vector<CIndexObject> entries;

  // Returns the RecordPos of the first entry with this CDDB id, or 0 when none has it. `shared` is
  // set when two or more entries carry the id, and `firstInternal` is the first match's
  // InternalId. Example: entries (5, internal 2, pos 300) then (5, internal 9, pos 400) give 300,
  // shared true, firstInternal 2.
  std::int32_t FindByCddbId(std::int32_t id, bool& shared, std::int32_t& firstInternal) const {
    shared = false;
    firstInternal = 0;
    // An id of 0 is never looked up by CDDB id, so entries without one can't be found this way,
    // and the outputs stay false and 0.
    if (id == 0) return 0;
    int count = 0;
    std::int32_t pos = 0;
    for (const auto& e : entries) {
      if (e.CddbId != id) continue;
      // Only the first match's position and internal id are kept; later matches just raise the
      // count that decides `shared`.
      if (++count == 1) {
        pos = e.RecordPos;
        firstInternal = e.InternalId;
      }
    }
    shared = count > 1;
    return pos;
  }
  // Unlike the CDDB lookup, this does not skip id 0, so a 0 finds the first entry whose InternalId
  // is 0. The index's FirstByInternalId is held to the same answer.
  std::int32_t FindByInternalId(std::int32_t id) const {
    for (const auto& e : entries)
      if (e.InternalId == id) return e.RecordPos;
    return 0;
  }
  // Erases at most one entry: the first that shares n's nonzero CddbId or its nonzero InternalId.
  // It then puts n at the front. Other entries that also match stay in place behind it.
  void Update(const CIndexObject& n) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      // A zero id on n never matches, so a disc with only an internal id is replaced by that id
      // alone.
      if ((n.CddbId != 0 && it->CddbId == n.CddbId) || (n.InternalId != 0 && it->InternalId == n.InternalId)) {
        entries.erase(it);
        break;
      }
    }
    entries.insert(entries.begin(), n);
  }
  // Same rule as Update's erase. It gives the position of the entry Update would replace, or 0
  // when there is none.
  std::int32_t FirstMatching(std::int32_t c, std::int32_t i) const {
    for (const auto& e : entries)
      if ((c != 0 && e.CddbId == c) || (i != 0 && e.InternalId == i)) return e.RecordPos;
    return 0;
  }
  // Removes only the first entry that matches. With c and i both 0 nothing matches and nothing
  // changes.
  void Delete(std::int32_t c, std::int32_t i) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if ((c != 0 && it->CddbId == c) || (i != 0 && it->InternalId == i)) {
        entries.erase(it);
        return;
      }
    }
  }
};

// Copies the object's fields into the order IndexEntryView's aggregate takes: ids, position, track
// count, disc length, then the three texts.
IndexEntryView ViewOf(const CIndexObject& o) {
  return IndexEntryView{o.CddbId, o.InternalId, o.RecordPos, o.TrackCount, o.DiscLength, o.Title, o.Artist, o.Category};
}

// Checks count, then each slot's position, ids and texts in order. It does not compare track count
// or disc length. The last check also ties each slot's id back to its slot, so the index's
// id-to-slot map must follow every insert and removal.
void ExpectSame(const DiscIndex& index, const ModelIndex& model) {
  ASSERT_EQ(index.Count(), model.entries.size());
  for (std::size_t i = 0; i < index.Count(); ++i) {
    const IndexEntryView v = index.ViewAt(i);
    const CIndexObject& m = model.entries[i];
    ASSERT_EQ(v.RecordPos, m.RecordPos) << i;
    ASSERT_EQ(v.CddbId, m.CddbId) << i;
    ASSERT_EQ(v.InternalId, m.InternalId) << i;
    ASSERT_EQ(v.Title, m.Title) << i;
    ASSERT_EQ(v.Artist, m.Artist) << i;
    ASSERT_EQ(v.Category, m.Category) << i;
    ASSERT_EQ(index.PositionOf(index.IdAt(i)), i);
  }
}

// Maps the index's kNoEntry to 0, so the result can be compared directly with the model's walks.
std::int32_t FirstMatchingPos(const DiscIndex& index, std::int32_t c, std::int32_t i) {
  const auto e = index.FirstMatching(c, i);
  return e == DiscIndex::kNoEntry ? 0 : index.View(e).RecordPos;
}

// Runs 6000 random steps with ids drawn from 0..40. Update, delete, rare append and lookup are
// each applied to both sides and then compared.
TEST(DiscIndexModel, RandomUpdatesDeletesAndLookupsMatchTheWalks) {
  std::mt19937 rng(7);
  // Few distinct ids, so collisions, shared ids and id 0 are frequent.
  auto id = [&](int range) { return static_cast<std::int32_t>(std::uniform_int_distribution<int>(0, range)(rng)); };
  DiscIndex index;
  ModelIndex model;
  // Starts at 256 and steps by 100, so every record position is distinct and nonzero. That keeps 0
  // free to mean "no entry" in the model's answers.
  std::int32_t nextPos = 256;
  for (int step = 0; step < 6000; ++step) {
    // Values 0..3 update and 4 deletes. 5 appends only on every 500th step. Every other value,
    // including 5 on the remaining steps, does lookups.
    const int op = std::uniform_int_distribution<int>(0, 9)(rng);
    const std::int32_t c = id(40), i = id(40);
    if (op < 4) {
      // An entry with both ids 0 could never be matched, so it is not inserted.
      if (c == 0 && i == 0) continue;
      // Every third step has an empty artist, and the category length runs 0..49. This way the
      // index stores texts of many sizes, including empty ones.
      CIndexObject n(c, i, nextPos, "t" + std::to_string(step), step % 3 ? "Artist" : "", std::string(step % 50, 'c'),
                     step % 20, step);
      nextPos += 100;
      model.Update(n);
      // Mirrors Model::Update: remove the first entry FirstMatching finds, then insert the new one
      // at the front.
      const auto old = index.FirstMatching(c, i);
      if (old != DiscIndex::kNoEntry) index.Remove(old);
      index.InsertFront(ViewOf(n));
    } else if (op == 4) {
      model.Delete(c, i);
      const auto e = index.FirstMatching(c, i);
      // Same single removal as Model::Delete. A miss leaves both sides unchanged.
      if (e != DiscIndex::kNoEntry) index.Remove(e);
    } else if (op == 5 && step % 500 == 0) {
      // Append at the end as loading and packing do.
      CIndexObject n(c, i, nextPos, "appended", "A", "", 1, 1);
      nextPos += 100;
      // Appending removes nothing, so an id can now appear twice. Later lookups must still return
      // the earlier slot, as the model's front-to-back walk does.
      model.entries.push_back(n);
      index.Append(ViewOf(n));
    } else {
      bool shared;
      std::int32_t firstInternal;
      const std::int32_t pos = model.FindByCddbId(c, shared, firstInternal);
      const auto m = index.FirstByCddbId(c);
      // With c == 0 the model answers 0 by definition, so the index's CDDB answer is not checked.
      if (c != 0) {
        ASSERT_EQ(m.first == DiscIndex::kNoEntry ? 0 : index.View(m.first).RecordPos, pos);
        // The index reports how many entries share the id; only "more than one" is compared
        // against the model's flag.
        ASSERT_EQ(m.count > 1, shared);
        if (m.first != DiscIndex::kNoEntry) {
          ASSERT_EQ(index.View(m.first).InternalId, firstInternal);
        }
      }
      const auto e = index.FirstByInternalId(i);
      // Here i may be 0 and still must match the model, which does not skip 0 for internal ids.
      ASSERT_EQ(e == DiscIndex::kNoEntry ? 0 : index.View(e).RecordPos, model.FindByInternalId(i));
      ASSERT_EQ(FirstMatchingPos(index, c, i), model.FirstMatching(c, i));
    }
    // A full slot-by-slot comparison every 250 steps, with lookups checked on the steps in
    // between.
    if (step % 250 == 0) ExpectSame(index, model);
  }
  ExpectSame(index, model);

  // The saved form round-trips in order.
  const std::string bytes = EncodeIndex(index);
  MemorySource source(bytes);
  DiscIndex back;
  ASSERT_TRUE(DecodeIndex(source, back));
  ExpectSame(back, model);
}

// The stream decoder (DecodeIndex over a MemorySource) and the image loader (DecodeIndexImage over
// a ByteArena) must accept and reject the same bytes. When both accept, they must yield indexes
// that re-encode identically.
TEST(DiscIndexModel, SavedBytesTakenAsTheyAreAgreeWithTheArchiveDecoder) {
  DiscIndex index;
  // Entry i has CddbId i*7 and InternalId i, and its category is i*9 characters long, up to 360.
  for (int i = 1; i <= 40; ++i)
    index.Append({i * 7, i, 256 + i * 10, i % 3, i, "title " + std::to_string(i), i % 2 ? "artist" : "",
                  std::string(static_cast<std::size_t>(i * 9), 'c')});
  // A 300-character title is too long for the one-byte length form, so the saved bytes use a
  // longer prefix.
  index.Append({99, 99, 9000, 1, 1, std::string(300, 'L'), "three-byte length", ""});
  const std::string plain = EncodeIndex(index);
  // Other forms the archive allows: a wide text, a longer length form than needed, a 4-byte
  // class tag, a second entry of the same class named again; and damage.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string bytes = plain;
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, from.size(), to);
  };
  const std::string secondTag = std::string("\x01\x80", 2) + std::string("\x0E\0\0\0", 4);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"as written", plain},
      {"wide text", replaced("\x07title 1\x06" "artist",
                             std::string("\xFF\xFE\xFF\x07t\0i\0t\0l\0e\0 \0" "1\0", 17) + "\x06" "artist")},
      {"long length form", replaced("\x07title 2", std::string("\xFF\x07\x00title 2", 10))},
      {"4-byte class tag", replaced(secondTag, std::string("\x7F\xFF\x01\x00\x00\x80", 6) + secondTag.substr(2))},
      {"cut short", plain.substr(0, plain.size() - 3)},
      {"bytes after the last entry", plain + std::string("\x08\0\0\0\0", 5)},
      {"count beyond the data", replaced(std::string("\x29\x00", 2), std::string("\xFF\x7F", 2))},
      {"empty", ""},
  };
  // For every case, both decoders must agree on success. On success, re-encoding and the titles
  // read back must agree too, so a wide or long-prefixed text decodes to the same string both
  // ways.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySource source(c.bytes);
    DiscIndex decoded;
    const bool ok = DecodeIndex(source, decoded);
    ByteArena arena;
    ASSERT_TRUE(arena.Append(c.bytes.data(), c.bytes.size()));
    DiscIndex loaded;
    EXPECT_EQ(DecodeIndexImage(std::move(arena), loaded), ok);
    // Rejected bytes have no decoded index to compare.
    if (!ok) continue;
    EXPECT_EQ(EncodeIndex(loaded), EncodeIndex(decoded));
    ASSERT_EQ(loaded.Count(), decoded.Count());
    for (std::size_t i = 0; i < loaded.Count(); ++i) EXPECT_EQ(loaded.ViewAt(i).Title, decoded.ViewAt(i).Title);
  }
  // Lookups and changes work on a loaded index as on any other.
  ByteArena arena;
  ASSERT_TRUE(arena.Append(plain.data(), plain.size()));
  DiscIndex loaded;
  ASSERT_TRUE(DecodeIndexImage(std::move(arena), loaded));
  // CddbId 21 is 3*7, so the match is the third appended entry, "title 3". Internal id 99 belongs
  // to the extra entry at 9000.
  for (int round = 0; round < 20; ++round) {  // past the walked lookups, into the tables
    EXPECT_EQ(loaded.View(loaded.FirstByCddbId(21).first).Title, "title 3");
    EXPECT_EQ(loaded.View(loaded.FirstByInternalId(99)).RecordPos, 9000);
  }
  // Replaces "title 3" as an update does: remove the old entry, then insert the new one at the
  // front.
  loaded.Remove(loaded.FirstByCddbId(21).first);
  loaded.InsertFront({21, 3, 777, 0, 0, "new three", "", ""});
  EXPECT_EQ(loaded.ViewAt(0).Title, "new three");
  // CddbId 21 is looked up again, now with internal id 0, and must find the new front entry rather
  // than the removed one.
  EXPECT_EQ(loaded.View(loaded.FirstMatching(21, 0)).RecordPos, 777);
  // 41 entries before (40 plus the extra), one removed and one inserted, so still 41.
  EXPECT_EQ(loaded.Count(), index.Count());
}

// The saved form by the archive's own object-array writer, entry by entry.
std::string ArchiveEncoding(const DiscIndex& index) {
  std::vector<CIndexObject> entries;
  for (std::size_t i = 0; i < index.Count(); ++i) entries.push_back(index.ViewAt(i).ToObject());
  StringSink sink;
  ArchiveWriter ar(sink);
  WriteObjectArray(ar, entries);
  return sink.bytes;
}

// Whichever way the index was built or loaded, EncodeIndex must produce exactly what the archive's
// object-array writer would write.
TEST(DiscIndexModel, SavedFormIsTheArchiveWritersWhateverBuiltTheIndex) {
  struct Case {
    const char* what;
    int entries;
    bool insertFront, removeOne, reload;
  } cases[] = {
      {"empty", 0, false, false, false},          {"appended", 3, false, false, false},
      {"appended, many", 70000, false, false, false}, {"inserted at the front", 5, true, false, false},
      {"one removed", 5, false, true, false},     {"loaded from its saved form", 40, false, false, true},
      {"loaded, then appended to", 40, false, false, true},
      {"loaded with bytes after it, then appended to", 40, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscIndex index;
    for (int i = 0; i < c.entries; ++i) {
      const std::string title = "t" + std::to_string(i);
      const IndexEntryView v{i, i + 1, 256 + i, i % 20, i * 3, title, i % 2 ? "a" : "", "cat"};
      c.insertFront ? index.InsertFront(v) : index.Append(v);
    }
    // Removes the third slot, so the encoder must skip a hole left in the middle.
    if (c.removeOne) index.Remove(index.IdAt(2));
    if (c.reload) {
      std::string saved = EncodeIndex(index);
      // Trailing junk after the saved form must not show up when the loaded index is encoded
      // again.
      if (std::string(c.what).find("bytes after") != std::string::npos) saved += "junk";
      ByteArena arena;
      ASSERT_TRUE(arena.Append(saved.data(), saved.size()));
      ASSERT_TRUE(DecodeIndexImage(std::move(arena), index));
      // Appending to an index loaded from an image must still encode as the writer does.
      if (std::string(c.what).find("appended to") != std::string::npos) index.Append({9, 9, 9, 9, 9, "new", "", ""});
    }
    EXPECT_EQ(EncodeIndex(index), ArchiveEncoding(index));
  }
}

// Each round replaces the entry with CddbId round % 500 + 1. The 3000 titles of over 1000 bytes
// thus leave only 500 live entries, and about 2.5 MB of removed text.
TEST(DiscIndexModel, TextsSurviveCompaction) {
  DiscIndex index;
  ModelIndex model;
  const std::string big(1000, 'x');
  for (int round = 0; round < 3000; ++round) {
    // InternalId 0, so entries match by CddbId alone.
    CIndexObject n(round % 500 + 1, 0, 256 + round, big + std::to_string(round), "a", "c", 1, 1);
    model.Update(n);
    const auto old = index.FirstMatching(n.CddbId, 0);
    if (old != DiscIndex::kNoEntry) index.Remove(old);
    index.InsertFront(ViewOf(n));
  }
  ExpectSame(index, model);
  // Re-inserting an entry from its own view must not read freed text.
  const auto first = index.IdAt(0);
  const IndexEntryView v = index.View(first);
  index.Append(v);
  // The appended copy came from slot 0, the newest entry, so its title must equal the model's
  // front title.
  EXPECT_EQ(index.ViewAt(index.Count() - 1).Title, model.entries[0].Title);
}

// Keys are multiples of 256 from -76 800 to 76 800, so there are only 601 of them. Sets and erases
// are checked against a std::map.
TEST(IdTableModel, EraseKeepsEveryOtherKeyReachable) {
  std::mt19937 rng(3);
  IdTable table;
  std::map<std::int32_t, std::uint32_t> model;
  for (int step = 0; step < 50000; ++step) {
    const std::int32_t key = std::uniform_int_distribution<int>(-300, 300)(rng) * 256;  // clustered keys
    // About one step in three erases, often a key that isn't present.
    if (rng() % 3 == 0) {
      table.Erase(key);
      model.erase(key);
    } else {
      table.Set(key, static_cast<std::uint32_t>(step));
      model[key] = static_cast<std::uint32_t>(step);
    }
    if (step % 1000 == 0) {
      ASSERT_EQ(table.Size(), model.size());
      for (int k = -300; k <= 300; ++k) {
        auto it = model.find(k * 256);
        // All 601 keys are checked, present or not. An erase that broke another key's probe chain
        // would show as kNone for a key the map still holds.
        ASSERT_EQ(table.Find(k * 256), it == model.end() ? IdTable::kNone : it->second);
      }
    }
  }
}

// RemoveSuperseded over appended entries must leave exactly the entries, and the order, that the
// quadratic rule below keeps.
TEST(ScanModel, RemoveSupersededMatchesTheQuadraticDefinition) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<CIndexObject> list;
    const int n = std::uniform_int_distribution<int>(0, 60)(rng);
    for (int k = 0; k < n; ++k) {
      // Ids 0..8 make duplicates common. Turning a double zero into internal id 1 means every
      // entry has a key.
      std::int32_t c = std::uniform_int_distribution<int>(0, 8)(rng);
      std::int32_t i = std::uniform_int_distribution<int>(0, 8)(rng);
      if (c == 0 && i == 0) i = 1;
      list.emplace_back(c, i, 256 + k, "", "", "", 0, 0);
    }
    // The definition: for i from the front, delete i when a later entry has i's key value.
    std::vector<CIndexObject> expected = list;
    for (std::size_t a = 0; a < expected.size();) {
      // An entry's key is its CddbId when nonzero, otherwise its InternalId. Example: (5,1),
      // (0,1), (5,2) drops (5,1) because (5,2) repeats CddbId 5. (0,1) is keyed by internal id 1,
      // which no later entry has, so it stays. Result: (0,1), (5,2).
      const bool byCddb = expected[a].CddbId != 0;
      bool later = false;
      for (std::size_t b = a + 1; b < expected.size(); ++b)
        if (byCddb ? expected[b].CddbId == expected[a].CddbId : expected[b].InternalId == expected[a].InternalId)
          later = true;
      // After an erase the next entry slides into slot a, so a is not advanced.
      if (later)
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(a));
      else
        ++a;
    }
    DiscIndex index;
    for (const auto& e : list) index.Append(ViewOf(e));
    RemoveSuperseded(index);
    // Built from the expected survivors, so ExpectSame checks both which entries remain and their
    // order.
    ModelIndex model{expected};
    ExpectSame(index, model);
  }
}

}  // namespace
}  // namespace kv::db
