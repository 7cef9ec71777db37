// Round trips: what an export writes, an import into an empty database takes back.

#include <gtest/gtest.h>

#include "player/database/export_discs.h"
#include "player/database/import_merge.h"
#include "player/database/import_scan.h"
#include "tests/database/db_fixture.h"

namespace kv::db {
namespace {

using testing::DbFolder;

// Fully titled, complete discs with every text field set.
void FillTitledDiscs(Database& db, int count) {
  // Track counts cycle from 3 to 6, and seed i + 1 keeps every disc's offsets, and so its ids,
  // distinct.
  for (int i = 0; i < count; ++i) {
    CDisqueObject d;
    testing::MakeCompleteDisc(d, 3 + i % 4, i + 1);
    // Non-ASCII bytes in the title check that text survives each format.
    d.Title = "Disc " + std::to_string(i) + " \xE9t\xE9";
    d.Artist = "Artist " + std::to_string(i % 3);
    d.Category = "rock";
    d.Year = "19" + std::to_string(70 + i);
    d.Copyright = "(c)";
    d.ExtendedData = "notes";
    d.Revision = i;
    d.CddbServer = "gnudb.gnudb.org";
    for (std::size_t t = 0; t < d.Tracks.size(); ++t) {
      d.Tracks[t].Title = "Track title " + std::to_string(t);
      d.Tracks[t].ExtendedData = "ext";
    }
    d.PlayList = {1, 0};
    ASSERT_TRUE(db.SaveToDatabase(d));
  }
}

std::vector<CIndexObject> WholeIndex(const Database& db) {
  std::vector<CIndexObject> list;
  // Copies every index entry so that the export covers every disc.
  for (std::size_t i = 0; i < db.Index().Count(); ++i) list.push_back(db.Index().ViewAt(i).ToObject());
  return list;
}

// The target database is expected to be empty, so merging in Keep mode should add every scanned
// disc and the counts must end up equal.
void ExportAndImport(Database& from, Database& into, ExportFormat format, const std::filesystem::path& file) {
  platform::WorkerBlock exportBlock;
  ASSERT_EQ(ExportDiscs(from, WholeIndex(from), file, format, ExportOptions{}, exportBlock).status, kExportDone);
  ImportScan scan;
  platform::WorkerBlock scanBlock;
  ASSERT_EQ(ScanImportFile(file, scanBlock, scan), kImportDone);
  // The scan must find exactly one entry per exported disc.
  ASSERT_EQ(scan.entries.size(), from.Index().Count());
  platform::WorkerBlock mergeBlock;
  ASSERT_EQ(MergeImport(into, file, scan, ImportMode::Keep, mergeBlock).status, kImportDone);
  ASSERT_EQ(into.Index().Count(), from.Index().Count());
}

// Each disc of `a`, loaded by its ids, with the disc of the same ids in `b`.
template <typename Check>
void ForEachPair(Database& a, Database& b, Check check) {
  for (std::size_t i = 0; i < a.Index().Count(); ++i) {
    CDisqueObject x, y;
    // Each disc is looked up in both databases by the same ids. `<< i` names the index position of
    // a disc the import lost.
    x.CddbId = y.CddbId = a.Index().ViewAt(i).CddbId;
    x.InternalId = y.InternalId = a.Index().ViewAt(i).InternalId;
    ASSERT_TRUE(a.LoadFromDatabase(x));
    ASSERT_TRUE(b.LoadFromDatabase(y)) << i;
    check(x, y);
  }
}

// The database format carries every field, so the re-encoded records must match byte for byte.
TEST(ExportRoundTrip, DatabaseFileGivesTheSameRecords) {
  DbFolder from, into;
  FillTitledDiscs(*from.db, 12);
  ExportAndImport(*from.db, *into.db, ExportFormat::Database, from.dir / "export.dbd");
  ForEachPair(*from.db, *into.db,
              [](const CDisqueObject& x, const CDisqueObject& y) { EXPECT_EQ(EncodeDiscRecord(x), EncodeDiscRecord(y)); });
}

// The INI format carries only the artist, the titles and the track titles, so only these are
// compared.
TEST(ExportRoundTrip, CdPlayerIniGivesTheSameTitles) {
  DbFolder from, into;
  FillTitledDiscs(*from.db, 12);
  ExportAndImport(*from.db, *into.db, ExportFormat::CdPlayerIni, from.dir / "cdplayer.ini");
  ForEachPair(*from.db, *into.db, [](const CDisqueObject& x, const CDisqueObject& y) {
    EXPECT_EQ(x.Title, y.Title);
    EXPECT_EQ(x.Artist, y.Artist);
    // ASSERT inside the lambda returns from the lambda only, which skips the track loop for this
    // disc.
    ASSERT_EQ(x.TrackCount(), y.TrackCount());
    for (int t = 0; t < x.TrackCount(); ++t) EXPECT_EQ(x.Tracks[t].Title, y.Tracks[t].Title);
  });
}

}  // namespace
}  // namespace kv::db
