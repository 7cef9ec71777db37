// Importing with the mode known before the scan (the terminal, the automatic import) copies the
// database's own discs while the source is scanned: it must end exactly as the import that asks
// after the scan, and leave the database as it was whenever nothing is imported.

#include "player/app/import_file.h"

#include <gtest/gtest.h>

#include <random>

#include "player/database/database_file.h"
#include "tests/app/app_fixture.h"
#include "tests/database/generated_database.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"

namespace kv::app {
namespace {

// The import of the windows: the mode chosen after the scan, nothing done before it; or, with
// `before`, a front end that told a mode before the scan and chose `mode` after it all the same.
class AskAfterScan final : public ImportFrontEnd {
 public:
  // By default the mode is Keep and no mode is told before the scan, so ImportFile takes the path
  // that asks only after scanning.
  explicit AskAfterScan(db::ImportMode mode = db::ImportMode::Keep, std::optional<db::ImportMode> before = {})
      : mode_(mode), before_(before) {}
  // The body runs to completion before this returns, so each import in these tests finishes
  // synchronously.
  void RunWorker(const char*, platform::WorkerBlock& block,
                 const std::function<void(platform::WorkerBlock&)>& body) override {
    platform::RunAndWait(block, body);
  }
  // Path and scan are ignored, so the same mode is returned whatever the source holds.
  std::optional<db::ImportMode> ChooseMode(const std::filesystem::path&, const db::ImportScan&) override {
    return mode_;
  }
  std::optional<db::ImportMode> ModeBeforeScan() const override { return before_; }

 private:
  db::ImportMode mode_;
  std::optional<db::ImportMode> before_;
};

// The members are built in the order they are declared, so dir, the settings session and the
// prompter all exist before database is built from them. The constructor body runs last, so Open
// sees the database file just written. Each Folder has its own directory and settings, which keeps
// two of them independent.
struct Folder {
  explicit Folder(const std::string& existing) {
    std::filesystem::create_directories(dir / "kvcd");
    test::WriteFile(dir / "kvcd" / db::kDatabaseFileName, existing);
    EXPECT_TRUE(database.Open());
  }
  std::string File(const char* name) const { return test::ReadFile(dir / "kvcd" / name); }
  // A pack file still on disk after an import means the work was not finished or cleaned up.
  bool WorkFileLeft() const { return std::filesystem::exists(database.Database().PackPath()); }
  test::ScratchDir dir;
  testing::MemorySettings memory;
  std::unique_ptr<SettingsSession> session = memory.Open();
  test::FakePrompter prompter;
  PlayerDatabase database{*session, prompter, {}, dir / "kvcd"};
};

TEST(ImportWhileScanning, EndsAsTheImportThatAsksAfterTheScan) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Seeds 100 to 103 make every round different but repeatable. Odd rounds pass true for the
    // source's flag.
    std::mt19937 rng(100 + round);
    const std::string existing = db::testing::GeneratedDatabase(rng, false);
    const std::string sourceBytes = db::testing::GeneratedDatabase(rng, round % 2 == 1);
    // Both folders start from the same bytes, so any difference afterwards comes from the import
    // path alone.
    Folder asked(existing), atOnce(existing);
    // The source is written once in the asked folder, and both imports read it from there.
    const auto source = asked.dir / "source.dbd";
    test::WriteFile(source, sourceBytes);

    AskAfterScan askFrontEnd;
    const ImportResult a = ImportFile(asked.database, source, askFrontEnd);
    ImportAtOnce atOnceFrontEnd(db::ImportMode::Keep);
    // Without this check a front end that told no mode would quietly take the same path as
    // askFrontEnd and prove nothing.
    ASSERT_EQ(atOnceFrontEnd.ModeBeforeScan(), db::ImportMode::Keep);
    const ImportResult b = ImportFile(atOnce.database, source, atOnceFrontEnd);

    ASSERT_EQ(a.outcome, ImportOutcome::Imported);
    EXPECT_EQ(b.outcome, ImportOutcome::Imported);
    EXPECT_EQ(b.merge.imported, a.merge.imported);
    EXPECT_EQ(b.merge.discs, a.merge.discs);
    EXPECT_EQ(b.scan.entries.size(), a.scan.entries.size());
    // The database and index files are compared byte for byte, not just by disc counts.
    EXPECT_TRUE(atOnce.File(db::kDatabaseFileName) == asked.File(db::kDatabaseFileName));
    EXPECT_TRUE(atOnce.File(db::kIndexFileName) == asked.File(db::kIndexFileName));
    EXPECT_FALSE(atOnce.WorkFileLeft());
  }
}

TEST(ImportWhileScanning, OverwriteChosenAfterTheScanAllTheSameIsTheUsualOverwrite) {
  std::mt19937 rng(77);
  const std::string existing = db::testing::GeneratedDatabase(rng, false);
  const std::string sourceBytes = db::testing::GeneratedDatabase(rng, false);
  Folder usual(existing), changedMind(existing);
  const auto source = usual.dir / "source.dbd";
  test::WriteFile(source, sourceBytes);
  AskAfterScan overwrite(db::ImportMode::Overwrite);
  // Keep is told before the scan and Overwrite chosen after it. The result must match a plain
  // overwrite, so nothing done under the early Keep may survive.
  AskAfterScan toldKeep(db::ImportMode::Overwrite, db::ImportMode::Keep);
  const ImportResult a = ImportFile(usual.database, source, overwrite);
  const ImportResult b = ImportFile(changedMind.database, source, toldKeep);
  ASSERT_EQ(a.outcome, ImportOutcome::Imported);
  EXPECT_EQ(b.outcome, ImportOutcome::Imported);
  EXPECT_EQ(b.merge.imported, a.merge.imported);
  EXPECT_TRUE(changedMind.File(db::kDatabaseFileName) == usual.File(db::kDatabaseFileName));
  EXPECT_TRUE(changedMind.File(db::kIndexFileName) == usual.File(db::kIndexFileName));
  EXPECT_FALSE(changedMind.WorkFileLeft());
}

TEST(ImportWhileScanning, NothingImportedLeavesTheDatabaseAsItWas) {
  struct Case {
    const char* what;
    const char* sourceName;
    std::string sourceBytes;
    bool onScannedSays;
    ImportOutcome outcome;
  };
  db::CDisqueObject disc;
  disc.CddbId = 0x4242;
  disc.Title = "Imported";
  disc.Artist = "Artist";
  // A header followed by one encoded disc record, so a scan of it finds exactly one disc to
  // import.
  const std::string oneDisc = db::DatabaseHeader() + db::EncodeDiscRecord(disc);
  const Case cases[] = {
      {"a database file without a listed disc", "empty.dbd", db::DatabaseHeader(), true,
       ImportOutcome::NothingToImport},
      {"a list whose sections are no discs", "cdplayer.ini", "[10]\nnumtracks=0\n", true,
       ImportOutcome::NothingToImport},
      {"the terminal says no after the scan", "one.dbd", oneDisc, false, ImportOutcome::Cancelled},
  };
  std::mt19937 rng(5);
  const std::string existing = db::testing::GeneratedDatabase(rng, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f(existing);
    const std::string dbdBefore = f.File(db::kDatabaseFileName), dbiBefore = f.File(db::kIndexFileName);
    const auto source = f.dir / c.sourceName;
    test::WriteFile(source, c.sourceBytes);
    bool seen = false;
    // The callback records that it was reached and answers for the case. It is expected only in
    // the Cancelled case, because a source with nothing to import never gets that far.
    ImportAtOnce atOnce(db::ImportMode::Keep, [&](const std::filesystem::path&, const db::ImportScan&) {
      seen = true;
      return c.onScannedSays;
    });
    const ImportResult r = ImportFile(f.database, source, atOnce);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(seen, c.outcome == ImportOutcome::Cancelled);
    EXPECT_TRUE(f.File(db::kDatabaseFileName) == dbdBefore);
    EXPECT_TRUE(f.File(db::kIndexFileName) == dbiBefore);
    EXPECT_FALSE(f.WorkFileLeft());
    // The database is free again: a disc saved now is written at once.
    db::CDisqueObject later;
    // A CddbId unlike the one in oneDisc, so this is a new disc, not one that could clash with the
    // source.
    later.CddbId = 0x5151;
    later.Title = "Later";
    later.Artist = "Artist";
    later.Modified = 1;
    EXPECT_TRUE(f.database.Owner().SaveToDatabase(later));
    EXPECT_EQ(f.database.Owner().PendingSaves(), 0u);
  }
}

}  // namespace
}  // namespace kv::app
