// One owner serialises the steps of several threads on one database: a worker's saves, packs and
// imports and the player's disc reading and saving at the same time leave a sound file and index.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "player/database/database_owner.h"
#include "player/database/import_merge.h"
#include "player/database/import_scan.h"
#include "player/database/pack.h"
#include "tests/database/db_fixture.h"

namespace kv::db {
namespace {

using testing::DbFolder;

// The titles of every record of the file; `sound` false when a record is damaged.
std::vector<std::string> WalkTitles(const std::filesystem::path& path, bool& sound) {
  bool damaged = false;
  std::vector<std::string> titles;
  for (const testing::Live& r : testing::Walk(path, &damaged)) titles.push_back(r.title);
  sound = !damaged;
  return titles;
}

// Every index entry names a record that carries its ids and title; no disc twice.
void ExpectIndexMatchesFile(const Database& db) {
  testing::ExpectIndexMatchesFile(db);
  std::map<std::pair<std::int32_t, std::int32_t>, int> seen;
  for (std::size_t i = 0; i < db.Index().Count(); ++i) {
    const IndexEntryView v = db.Index().ViewAt(i);
    const int times = ++seen[std::make_pair(v.CddbId, v.InternalId)];
    EXPECT_EQ(times, 1) << v.Title;
  }
}

std::string TitleOf(const Database& db, std::int32_t cddbId) {
  const auto m = db.Index().FirstByCddbId(cddbId);
  return m.first == DiscIndex::kNoEntry ? "(none)" : std::string(db.Index().View(m.first).Title);
}

TEST(DatabaseOwner, SavesAskedDuringALongStepDoNotWaitAndAreWrittenAfterItInOrder) {
  DbFolder f;
  DatabaseOwner owner(*f.db);
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(testing::SaveDisc(*f.db, i, i, "disc " + std::to_string(i)));
  ASSERT_TRUE(testing::SaveDisc(*f.db, 3, 3, "disc 3 again"));

  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  PackOutcome packed;
  std::thread worker([&] {
    owner.RunLong([&](Database& db) {
      entered.set_value();
      released.wait();
      platform::WorkerBlock block;
      packed = ReindexAndPack(db, block);
    });
  });
  entered.get_future().wait();

  // The player saves three times while the pack holds the database.
  auto save = [&](std::int32_t id, const std::string& title) {
    return std::async(std::launch::async, [&owner, id, title] {
      CDisqueObject d;
      d.CddbId = id;
      d.InternalId = id;
      d.Title = title;
      d.Modified = 1;
      const bool ok = owner.SaveToDatabase(d);
      return ok && d.Modified == 0;
    });
  };
  bool waited = false;
  for (auto [id, title] : {std::pair{7, "seven"}, std::pair{2, "two edited"}, std::pair{7, "seven edited"}}) {
    auto done = save(id, title);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      waited = true;
      release.set_value();  // let it go before failing, or the test would hang
      done.wait();
      break;
    }
    EXPECT_TRUE(done.get()) << title << ": accepted and no longer modified";
  }
  ASSERT_FALSE(waited) << "a save waited for the pack";
  EXPECT_EQ(owner.PendingSaves(), 3u);
  release.set_value();
  worker.join();

  EXPECT_EQ(packed.status, kPackDone);
  EXPECT_EQ(owner.PendingSaves(), 0u);
  bool sound = false;
  const auto titles = WalkTitles(f.db->DatabasePath(), sound);
  EXPECT_TRUE(sound);
  EXPECT_EQ(titles, (std::vector<std::string>{"disc 1", "disc 2", "disc 4", "disc 5", "disc 3 again", "seven",
                                              "two edited", "seven edited"}))
      << "the packed file, then the kept saves in the order asked";
  owner.Run([](Database& db) { ExpectIndexMatchesFile(db); });
  EXPECT_EQ(TitleOf(*f.db, 7), "seven edited");
  EXPECT_EQ(TitleOf(*f.db, 2), "two edited");
}

TEST(DatabaseOwner, AWorkerAndThePlayerWritingAtOnceLeaveASoundFileAndIndex) {
  DbFolder f;
  // An import source of 40 discs.
  std::string source = DatabaseHeader();
  for (int i = 1; i <= 40; ++i) {
    CDisqueObject d;
    d.CddbId = 0x40000 + i;
    d.InternalId = 0x40000 + i;
    d.Title = "imported " + std::to_string(i);
    d.Artist = "Importer";
    source += EncodeDiscRecord(d);
  }
  test::WriteFile(f.dir / "import.dbd", source);
  ImportScan scan;
  platform::WorkerBlock scanBlock;
  ASSERT_EQ(ScanImportFile(f.dir / "import.dbd", scanBlock, scan), kImportDone);

  DatabaseOwner owner(*f.db);
  constexpr int kRounds = 30, kBatch = 40, kPlayerSaves = 1500, kPlayerDiscs = 25;
  std::thread worker([&] {
    // A batch lookup saving what it found, with packs and an import between rounds.
    for (int round = 0; round < kRounds; ++round) {
      for (int i = 1; i <= kBatch; ++i) {
        CDisqueObject d;
        d.CddbId = 0x10000 + i;
        d.InternalId = 0x10000 + i;
        d.Title = "batch " + std::to_string(i) + " round " + std::to_string(round);
        d.Artist = "Batch";
        d.Tracks.resize(static_cast<std::size_t>(i % 7 + 1));
        EXPECT_TRUE(owner.SaveToDatabase(d));
      }
      platform::WorkerBlock block;
      if (round % 4 == 1) {
        EXPECT_EQ(owner.RunLong([&](Database& db) { return ReindexAndPack(db, block).status; }), kPackDone);
      }
      if (round == 6) {
        EXPECT_EQ(owner.RunLong([&](Database& db) { return MergeImport(db, f.dir / "import.dbd", scan,
                                                                       ImportMode::Overwrite, block).status; }),
                  kImportDone);
      }
    }
  });
  std::map<std::int32_t, std::string> lastOfPlayer;
  std::thread player([&] {
    // The player reading discs as they are inserted: a lookup, then a save of the edited disc.
    for (int k = 0; k < kPlayerSaves; ++k) {
      const std::int32_t id = 0x20000 + k % kPlayerDiscs;
      CDisqueObject d;
      d.CddbId = id;
      d.InternalId = id;
      owner.LoadFromDatabase(d);
      d.CddbId = id;
      d.InternalId = id;
      d.Title = "player " + std::to_string(k);
      d.Artist = "Player";
      EXPECT_TRUE(owner.SaveToDatabase(d));
      lastOfPlayer[id] = d.Title;
    }
  });
  worker.join();
  player.join();

  owner.Run([&](Database& db) {
    bool sound = false;
    WalkTitles(db.DatabasePath(), sound);
    EXPECT_TRUE(sound) << "no damaged record";
    ExpectIndexMatchesFile(db);
    EXPECT_EQ(db.Index().Count(), static_cast<std::size_t>(kBatch + kPlayerDiscs + 40));
    for (int i = 1; i <= kBatch; ++i)
      EXPECT_EQ(TitleOf(db, 0x10000 + i), "batch " + std::to_string(i) + " round " + std::to_string(kRounds - 1));
    for (const auto& [id, title] : lastOfPlayer) EXPECT_EQ(TitleOf(db, id), title);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(TitleOf(db, 0x40000 + i), "imported " + std::to_string(i));
    EXPECT_TRUE(db.SaveIndex());
  });
  // The next start sees the same.
  const std::size_t count = f.db->Index().Count();
  Database& again = f.Reopen();
  EXPECT_EQ(again.Index().Count(), count);
  ExpectIndexMatchesFile(again);
}

}  // namespace
}  // namespace kv::db
