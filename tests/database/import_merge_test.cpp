// MergeImport: Keep and Overwrite, the rewrite of the whole database, the new index and the rules
// for discs of text sources.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "player/database/import_merge.h"
#include "player/database/import_scan.h"
#include "player/database/import_v1_reader.h"
#include "player/database/index_file.h"
#include "tests/database/db_fixture.h"
#include "tests/database/failing_io.h"
#include "tests/database/generated_database.h"

namespace kv::db {
namespace {

using testing::DbFolder;
using testing::SaveDisc;

struct Rec {
  std::int32_t cddbId, internalId;
  std::string title;
  bool operator==(const Rec&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rec& r) {
  return os << "{" << std::hex << r.cddbId << "," << r.internalId << std::dec << "," << r.title << "}";
}

std::vector<Rec> FileRecords(const std::filesystem::path& path) {
  std::vector<Rec> out;
  auto reader = RecordReader::Open(path);
  if (!reader) return out;
  CDisqueObject d;
  for (std::uint64_t pos = kDatabaseHeaderSize; pos < reader->FileSize(); pos = reader->Position()) {
    if (!reader->ReadAt(static_cast<std::int64_t>(pos), d)) break;
    out.push_back({d.CddbId, d.InternalId, d.Title});
  }
  return out;
}

std::vector<Rec> IndexRecords(const Database& db) {
  std::vector<Rec> out;
  for (std::size_t i = 0; i < db.Index().Count(); ++i) {
    const auto v = db.Index().ViewAt(i);
    out.push_back({v.CddbId, v.InternalId, std::string(v.Title)});
  }
  return out;
}

// Every index entry points at a record with its ids, in file order.
void ExpectIndexMatchesFile(Database& db) {
  std::int32_t last = 0;
  for (std::size_t i = 0; i < db.Index().Count(); ++i) {
    const auto v = db.Index().ViewAt(i);
    CDisqueObject d;
    ASSERT_TRUE(ReadRecordAt(db.DatabasePath(), v.RecordPos, d));
    EXPECT_EQ(d.CddbId, v.CddbId);
    EXPECT_EQ(d.InternalId, v.InternalId);
    EXPECT_GT(v.RecordPos, last);
    last = v.RecordPos;
  }
}

std::string Record(std::int32_t cddb, std::int32_t internal, const std::string& title) {
  CDisqueObject d;
  d.CddbId = cddb;
  d.InternalId = internal;
  d.Title = title;
  d.Artist = "Artist";
  d.Tracks.resize(1);
  return EncodeDiscRecord(d);
}

MergeOutcome Import(Database& db, const std::filesystem::path& source, ImportMode mode, bool cancel = false) {
  ImportScan scan;
  platform::WorkerBlock scanBlock;
  EXPECT_EQ(ScanImportFile(source, scanBlock, scan), kImportDone);
  platform::WorkerBlock block;
  block.cancel = cancel;
  return MergeImport(db, source, scan, mode, block);
}

struct KeepOverwrite : ::testing::Test {
  DbFolder f;
  std::filesystem::path source;
  void SetUp() override {
    ASSERT_TRUE(SaveDisc(*f.db, 1, 100, "A old"));
    ASSERT_TRUE(SaveDisc(*f.db, 0, 200, "B old"));
    ASSERT_TRUE(SaveDisc(*f.db, 3, 300, "C"));
    source = f.dir / "other.dbd";
    // A matches by CDDB id only, B by internal id only, D is new.
    test::WriteFile(source, DatabaseHeader() + Record(1, 999, "A new") + Record(77, 200, "B new") +
                                Record(4, 400, "D"));
    f.db->AppendCount().Set(42);
  }
};

TEST_F(KeepOverwrite, KeepDropsImportsThatMatchByEitherId) {
  const MergeOutcome out = Import(*f.db, source, ImportMode::Keep);
  ASSERT_EQ(out.status, kImportDone);
  EXPECT_EQ(out.imported, 1u);
  const std::vector<Rec> expected{{1, 100, "A old"}, {0, 200, "B old"}, {3, 300, "C"}, {4, 400, "D"}};
  EXPECT_EQ(FileRecords(f.db->DatabasePath()), expected);
  EXPECT_EQ(IndexRecords(*f.db), expected);
  ExpectIndexMatchesFile(*f.db);
  EXPECT_EQ(f.db->AppendCount().Get(), 0);
  EXPECT_FALSE(std::filesystem::exists(f.db->PackPath()));
  // The saved index is the new one.
  EXPECT_EQ(IndexRecords(f.Reopen()), expected);
}

TEST_F(KeepOverwrite, OverwriteReplacesMatchingDiscsAndPutsImportsLast) {
  const MergeOutcome out = Import(*f.db, source, ImportMode::Overwrite);
  ASSERT_EQ(out.status, kImportDone);
  EXPECT_EQ(out.imported, 3u);
  const std::vector<Rec> expected{{3, 300, "C"}, {1, 999, "A new"}, {77, 200, "B new"}, {4, 400, "D"}};
  EXPECT_EQ(FileRecords(f.db->DatabasePath()), expected);
  EXPECT_EQ(IndexRecords(*f.db), expected);
  ExpectIndexMatchesFile(*f.db);
  EXPECT_EQ(IndexRecords(f.Reopen()), expected);
}

TEST_F(KeepOverwrite, CancelOrAVanishedSourceLeaveEverythingAsItWas) {
  const std::string before = f.DatabaseBytes();
  const std::vector<Rec> index = IndexRecords(*f.db);
  EXPECT_EQ(Import(*f.db, source, ImportMode::Overwrite, /*cancel=*/true).status, kImportCancelled);

  ImportScan scan;
  platform::WorkerBlock scanBlock;
  ScanImportFile(source, scanBlock, scan);
  std::filesystem::remove(source);
  platform::WorkerBlock block;
  EXPECT_EQ(MergeImport(*f.db, source, scan, ImportMode::Overwrite, block).status, kImportFailed);

  // The source was cut short after the scan: its last record can't be read any more.
  test::WriteFile(source, DatabaseHeader() + Record(1, 999, "A new") + Record(77, 200, "B new") +
                              Record(4, 400, "D"));
  ScanImportFile(source, scanBlock, scan);
  std::filesystem::resize_file(source, std::filesystem::file_size(source) - 3);
  platform::WorkerBlock block2;
  EXPECT_EQ(MergeImport(*f.db, source, scan, ImportMode::Overwrite, block2).status, kImportFailed);

  EXPECT_EQ(f.DatabaseBytes(), before);
  EXPECT_EQ(IndexRecords(*f.db), index);
  EXPECT_FALSE(std::filesystem::exists(f.db->PackPath()));
}

TEST_F(KeepOverwrite, WorkFileHeldByAnotherRewriteMakesTheImportFailAndLeavesItAlone) {
  const std::string before = f.DatabaseBytes();
  const std::vector<Rec> index = IndexRecords(*f.db);
  // A pack or import of another program is writing its work file.
  const std::string theirs = "half written by the other program";
  test::WriteFile(f.db->PackPath(), theirs);
  const int other = ::open(f.db->PackPath().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  for (ImportMode mode : {ImportMode::Keep, ImportMode::Overwrite}) {
    const MergeOutcome out = Import(*f.db, source, mode);
    EXPECT_EQ(out.status, kImportFailed);
    EXPECT_EQ(out.notice, kImportBusyText);
  }
  EXPECT_EQ(test::ReadFile(f.db->PackPath()), theirs);
  EXPECT_EQ(f.DatabaseBytes(), before);
  EXPECT_EQ(IndexRecords(*f.db), index);
  EXPECT_EQ(f.db->AppendCount().Get(), 42);
  ::close(other);

  // Once the other is done, the import goes through.
  std::filesystem::remove(f.db->PackPath());
  EXPECT_EQ(Import(*f.db, source, ImportMode::Keep).status, kImportDone);
  EXPECT_FALSE(std::filesystem::exists(f.db->PackPath()));
}

TEST_F(KeepOverwrite, AnIndexThatCannotBeSavedIsRemovedAndRebuiltAtTheNextStart) {
  ASSERT_TRUE(f.db->SaveIndex());
  f.db->SetIndexChanged(false);
  // The saved index can't be replaced: a folder stands under its name (root may write anywhere,
  // but nobody renames a file over a folder).
  std::filesystem::remove(f.db->IndexPath());
  std::filesystem::create_directory(f.db->IndexPath());
  const MergeOutcome out = Import(*f.db, source, ImportMode::Overwrite);
  ASSERT_EQ(out.status, kImportDone);
  EXPECT_EQ(out.notice, std::string(kImportIndexNotSavedText) + ": writing KVCDPlay.dbi failed: Is a directory. " +
                           kIndexRebuiltText);
  EXPECT_TRUE(f.db->IndexChanged());
  EXPECT_FALSE(std::filesystem::exists(f.db->IndexPath())) << "no old index left to be trusted";
  const std::vector<Rec> expected{{3, 300, "C"}, {1, 999, "A new"}, {77, 200, "B new"}, {4, 400, "D"}};
  EXPECT_EQ(FileRecords(f.db->DatabasePath()), expected);
  EXPECT_EQ(IndexRecords(*f.db), expected);
  // The next start finds no index and rebuilds it from the new file.
  Database& again = f.Reopen();
  EXPECT_EQ(IndexRecords(again), expected);
  ExpectIndexMatchesFile(again);
}

std::string V1Bytes(std::int32_t internalId, const std::string& title, std::vector<std::pair<int, std::string>> tracks) {
  CDisqueObject d;
  d.InternalId = internalId;
  d.Title = title;
  d.Artist = "Old Artist";
  for (auto& [seconds, name] : tracks) {
    CTrackObject t;
    t.LengthSeconds = seconds;
    t.Title = name;
    d.Tracks.push_back(t);
  }
  return EncodeV1Record(d);
}

TEST(ImportMerge, V1RecordsAreWrittenWithTheirTracksAndSummedLength) {
  DbFolder f;
  ASSERT_TRUE(SaveDisc(*f.db, 5, 7, "Stored"));
  const auto source = f.dir / "old.dat";
  test::WriteFile(source, V1Header() + V1Bytes(7, "Same internal id", {{50, "s"}}) +
                              V1Bytes(8, "New", {{10, "x"}, {20, "y"}}));

  MergeOutcome out = Import(*f.db, source, ImportMode::Keep);
  ASSERT_EQ(out.status, kImportDone);
  EXPECT_EQ(out.imported, 1u);
  std::vector<Rec> expected{{5, 7, "Stored"}, {0, 8, "New"}};
  EXPECT_EQ(FileRecords(f.db->DatabasePath()), expected);
  EXPECT_EQ(IndexRecords(*f.db), expected);
  ExpectIndexMatchesFile(*f.db);
  CDisqueObject d;
  ASSERT_TRUE(ReadRecordAt(f.db->DatabasePath(), f.db->Index().ViewAt(1).RecordPos, d));
  EXPECT_EQ(d.CddbId, 0);
  EXPECT_EQ(d.Artist, "Old Artist");
  EXPECT_EQ(d.DiscLength, 30);
  ASSERT_EQ(d.TrackCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const CTrackObject& t = d.Tracks[static_cast<std::size_t>(i)];
    EXPECT_EQ(t.Title, i == 0 ? "x" : "y");
    EXPECT_EQ(t.LengthSeconds, i == 0 ? 10 : 20);
    // Nothing else of a track comes from a 1.0 record.
    EXPECT_EQ(t.LengthMin + t.LengthSec + t.LengthFrame + t.StartMin + t.StartSec + t.StartFrame, 0);
    EXPECT_TRUE(t.ExtendedData.empty());
  }
  const auto entry = f.db->Index().ViewAt(1);
  EXPECT_EQ(entry.TrackCount, 2);
  EXPECT_EQ(entry.DiscLength, 30);
  EXPECT_EQ(entry.Artist, "Old Artist");

  out = Import(*f.db, source, ImportMode::Overwrite);
  ASSERT_EQ(out.status, kImportDone);
  EXPECT_EQ(out.imported, 2u);
  expected = {{0, 7, "Same internal id"}, {0, 8, "New"}};
  EXPECT_EQ(FileRecords(f.db->DatabasePath()), expected);
  EXPECT_EQ(IndexRecords(f.Reopen()), expected);

  // A record that can't be read any more after the scan fails the import and changes nothing.
  ImportScan scan;
  platform::WorkerBlock scanBlock;
  ASSERT_EQ(ScanImportFile(source, scanBlock, scan), kImportDone);
  std::filesystem::resize_file(source, std::filesystem::file_size(source) - 5);
  const std::string before = f.DatabaseBytes();
  platform::WorkerBlock block;
  EXPECT_EQ(MergeImport(*f.db, source, scan, ImportMode::Overwrite, block).status, kImportFailed);
  EXPECT_EQ(f.DatabaseBytes(), before);
  EXPECT_EQ(IndexRecords(*f.db), expected);
  EXPECT_FALSE(std::filesystem::exists(f.db->PackPath()));
}

TEST(ImportMerge, DpcDiscMatchesByCddbIdInKeepAndOverwrite) {
  for (const ImportMode mode : {ImportMode::Keep, ImportMode::Overwrite}) {
    DbFolder f;
    ASSERT_TRUE(SaveDisc(*f.db, 0x0B0C0D0E, 0x111, "Stored"));
    const auto source = f.dir / "discs.dpc";
    // Same CDDB id, another internal id; and a new disc.
    test::WriteFile(source, "<0B0C0D0E>\n[Album]\nIN=222\nAR=X\nTL=From dpc\n[Tracks]\nCT=1\n"
                            "<0F>\n[Album]\nAR=Y\nTL=New\n[Tracks]\nCT=1\n");
    const MergeOutcome out = Import(*f.db, source, mode);
    ASSERT_EQ(out.status, kImportDone);
    const std::vector<Rec> expected =
        mode == ImportMode::Keep ? std::vector<Rec>{{0x0B0C0D0E, 0x111, "Stored"}, {0x0F, 0, "New"}}
                                 : std::vector<Rec>{{0x0B0C0D0E, 0x222, "From dpc"}, {0x0F, 0, "New"}};
    EXPECT_EQ(out.imported, mode == ImportMode::Keep ? 1u : 2u);
    EXPECT_EQ(FileRecords(f.db->DatabasePath()), expected);
    EXPECT_EQ(IndexRecords(*f.db), expected);
    ExpectIndexMatchesFile(*f.db);
  }
}

// Cancel from the progress dialog while the worker is inside one of its loops: the confirmed
// cancel sets the flag at a read the worker makes there (records are long enough that every loop
// reads more than once).
TEST(ImportMerge, CancelInsideTheCopyOrImportLoopLeavesEverythingAsItWas) {
  constexpr int kExisting = 1500, kImported = 1500;
  struct Case {
    const char* what;
    const char* sourceName;
    long long from, to;  // the worker is held with progress in [from, to)
  } cases[] = {
      {"copy of the existing discs", "other.dbd", 1, kExisting},
      {"2.x records", "other.dbd", kExisting + 1, kExisting + kImported},
      {"INI sections", "cdplayer.ini", kExisting + 1, kExisting + kImported},
  };
  DbFolder f;
  for (int i = 1; i <= kExisting; ++i)
    ASSERT_TRUE(SaveDisc(*f.db, i, i, "disc " + std::to_string(i) + std::string(1500, 'x')));
  ASSERT_TRUE(f.db->SaveIndex());
  f.db->AppendCount().Set(42);
  std::string dbd = DatabaseHeader(), ini;
  for (int i = 1; i <= kImported; ++i) {
    dbd += Record(100000 + i, 100000 + i, "imported " + std::to_string(i) + std::string(1500, 'y'));
    ini += "[" + std::to_string(100000 + i) + "]\ntitle=t\nartist=a\nnumtracks=1\n0=" + std::string(300, 'y') + "\n";
  }
  test::WriteFile(f.dir / "other.dbd", dbd);
  test::WriteFile(f.dir / "cdplayer.ini", ini);
  const std::string dbBefore = f.DatabaseBytes();
  const std::string indexBefore = test::ReadFile(f.db->IndexPath());
  const std::vector<Rec> entriesBefore = IndexRecords(*f.db);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto source = f.dir / c.sourceName;
    ImportScan scan;
    platform::WorkerBlock scanBlock;
    ASSERT_EQ(ScanImportFile(source, scanBlock, scan), kImportDone);
    ASSERT_EQ(scan.entries.size(), static_cast<std::size_t>(kImported));
    MergeOutcome outcome;
    // The dialog's confirmed cancel comes at the first read the worker makes once its progress
    // is inside the loop (the flag is set while the worker is in that read).
    platform::WorkerBlock block;
    bool caught = false, workFileOpen = false;
    testing::FailingIo io;
    io.onRead = [&] {
      const long long at = block.progress.load();
      if (caught || at < c.from || at >= c.to) return;
      caught = true;
      workFileOpen = std::filesystem::exists(f.db->PackPath());
      block.cancel = true;
    };
    f.db->SetFileIo(&io);
    platform::WorkerThread thread;
    thread.Start(block, [&](platform::WorkerBlock& b) { outcome = MergeImport(*f.db, source, scan, ImportMode::Keep, b); },
                 platform::ThreadPriority::Normal);
    thread.Join();
    f.db->SetFileIo(nullptr);
    ASSERT_TRUE(caught) << "the import read nothing inside the loop";
    EXPECT_TRUE(workFileOpen) << "held with its work file open";
    EXPECT_EQ(outcome.status, kImportCancelled);
    EXPECT_EQ(block.result.load(), kImportCancelled);
    EXPECT_EQ(f.DatabaseBytes(), dbBefore);
    EXPECT_EQ(test::ReadFile(f.db->IndexPath()), indexBefore);
    EXPECT_EQ(IndexRecords(*f.db), entriesBefore);
    EXPECT_EQ(f.db->AppendCount().Get(), 42);
    EXPECT_FALSE(std::filesystem::exists(f.db->PackPath())) << "no work file left";
  }
}

// The records of an unchanged source are copied on the rewrite's writing thread while the worker
// gathers the next ones: a cancel that comes meanwhile must wait for the copy under way, which
// still reads the source and writes the work file, before the work file goes and the source is
// closed (else it would write into whatever file takes its descriptor next).
TEST(ImportMerge, ACancelWaitsForTheCopyUnderWay) {
  DbFolder f;
  ASSERT_TRUE(SaveDisc(*f.db, 1, 1, "existing"));
  const std::string dbBefore = f.DatabaseBytes();
  std::string dbd = DatabaseHeader();
  for (int i = 0; i < 12000; ++i)  // several runs of records
    dbd += Record(5000 + i, 5000 + i, "imported " + std::string(1200, 'y'));
  const auto source = f.dir / "other.dbd";
  test::WriteFile(source, dbd);
  std::filesystem::last_write_time(source, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ImportScan scan;
  platform::WorkerBlock scanBlock;
  ASSERT_EQ(ScanImportFile(source, scanBlock, scan), kImportDone);
  ASSERT_TRUE(scan.sourceStamp.exists);

  platform::WorkerBlock block;
  testing::FailingIo io;
  std::thread::id worker;
  std::atomic<bool> goneWhileCopying{false};
  std::atomic<int> slowReads{0};
  io.onRead = [&] {
    // Reads of the source off the worker's thread: the first one cancels, the next ones are slow.
    if (std::this_thread::get_id() == worker || block.progress.load() <= 1) return;
    if (!block.cancel.exchange(true) || slowReads.fetch_add(1) >= 8) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(f.db->PackPath())) goneWhileCopying = true;
  };
  f.db->SetFileIo(&io);
  MergeOutcome outcome;
  platform::WorkerThread thread;
  thread.Start(block,
               [&](platform::WorkerBlock& b) {
                 worker = std::this_thread::get_id();
                 outcome = MergeImport(*f.db, source, scan, ImportMode::Keep, b);
               },
               platform::ThreadPriority::Normal);
  thread.Join();
  f.db->SetFileIo(nullptr);
  ASSERT_GT(slowReads.load(), 0) << "no record was copied off the worker's thread after the cancel";
  EXPECT_FALSE(goneWhileCopying) << "the work file went while a copy into it was under way";
  EXPECT_EQ(outcome.status, kImportCancelled);
  EXPECT_TRUE(f.DatabaseBytes() == dbBefore);
  EXPECT_FALSE(std::filesystem::exists(f.db->PackPath()));
}

TEST(ImportMerge, KeepWithNothingNewStillPacksTheDatabase) {
  DbFolder f;
  ASSERT_TRUE(SaveDisc(*f.db, 1, 0, "first version"));
  ASSERT_TRUE(SaveDisc(*f.db, 2, 0, "deleted"));
  ASSERT_TRUE(SaveDisc(*f.db, 1, 0, "second version"));
  f.db->DeleteDisc(2, 0);
  ASSERT_EQ(FileRecords(f.db->DatabasePath()).size(), 3u);
  const auto source = f.dir / "same.dbd";
  test::WriteFile(source, DatabaseHeader() + Record(1, 0, "from the file"));
  const MergeOutcome out = Import(*f.db, source, ImportMode::Keep);
  ASSERT_EQ(out.status, kImportDone);
  EXPECT_EQ(out.imported, 0u);
  const std::vector<Rec> expected{{1, 0, "second version"}};
  EXPECT_EQ(FileRecords(f.db->DatabasePath()), expected);
  EXPECT_EQ(IndexRecords(*f.db), expected);
}

TEST(ImportMerge, IniSectionBecomesAnIncompleteRecordWhoseTitlesMergeIntoTheDrivesDisc) {
  DbFolder f;
  const auto source = f.dir / "cdplayer.ini";
  test::WriteFile(source, "[3A0B5C12]\r\nartist=The Band\r\ntitle=The Disc\r\nnumtracks=2\r\n0=First\r\n1=Second\r\n"
                          "[1234]\r\nnumtracks=1\r\n");
  ASSERT_EQ(Import(*f.db, source, ImportMode::Keep).status, kImportDone);
  ASSERT_EQ(f.db->Index().Count(), 2u);
  CDisqueObject stored;
  ASSERT_TRUE(ReadRecordAt(f.db->DatabasePath(), f.db->Index().ViewAt(0).RecordPos, stored));
  EXPECT_EQ(stored.InternalId, 0x3A0B5C12);
  EXPECT_EQ(stored.CddbId, 0);
  EXPECT_EQ(stored.Title, "The Disc");
  ASSERT_EQ(stored.TrackCount(), 2);
  EXPECT_EQ(stored.Tracks[0].Title, "First");
  EXPECT_EQ(stored.Tracks[1].LengthSeconds, 0);
  EXPECT_TRUE(stored.IsIncomplete());
  // A section without title or artist gets the defaults.
  CDisqueObject bare;
  ASSERT_TRUE(ReadRecordAt(f.db->DatabasePath(), f.db->Index().ViewAt(1).RecordPos, bare));
  EXPECT_EQ(bare.Title, "<untitled>");
  EXPECT_EQ(bare.Artist, "Various Artists");
  EXPECT_EQ(f.db->Index().ViewAt(1).Artist, "Various Artists");

  // The disc is inserted: read from the drive with two tracks and the same internal id.
  CDisqueObject current;
  testing::MakeCompleteDisc(current, 2, 5);
  current.InternalId = 0x3A0B5C12;
  current.SaveWhenModified = 0;
  ASSERT_TRUE(f.db->LoadFromDatabase(current));
  EXPECT_EQ(current.Title, "The Disc");
  EXPECT_EQ(current.Tracks[1].Title, "Second");
  EXPECT_NE(current.Tracks[1].LengthSeconds, 0);
}

TEST(ImportMerge, DpcDiscsGetDefaultsAndRepairedLengths) {
  DbFolder f;
  const auto source = f.dir / "discs.dpc";
  // No AR and no TL; LN 0 is shorter than the first two tracks, so their lengths come from the starts.
  test::WriteFile(source, "<0B0C0D0E>\n[Album]\nIN=ABC\nYR=1984\n[Tracks]\nCT=3\nTT[1]=a\nTO[1]=150\nTL[1]=100\n"
                          "TO[2]=9150\nTL[2]=100\nTO[3]=20000\nTL[3]=7500\n");
  ASSERT_EQ(Import(*f.db, source, ImportMode::Keep).status, kImportDone);
  ASSERT_EQ(f.db->Index().Count(), 1u);
  CDisqueObject d;
  ASSERT_TRUE(ReadRecordAt(f.db->DatabasePath(), f.db->Index().ViewAt(0).RecordPos, d));
  EXPECT_EQ(d.CddbId, 0x0B0C0D0E);
  EXPECT_EQ(d.InternalId, 0xABC);
  EXPECT_EQ(d.Artist, "Various Artists");
  EXPECT_EQ(d.Title, "<untitled>");
  EXPECT_EQ(d.Year, "1984");
  ASSERT_EQ(d.TrackCount(), 3);
  EXPECT_EQ(d.Tracks[0].LengthSeconds, 120);  // 9000 frames
  EXPECT_EQ(d.Tracks[1].LengthMin, 2);         // 10850 frames = 2:24.50
  EXPECT_EQ(d.Tracks[1].LengthSec, 24);
  EXPECT_EQ(d.Tracks[1].LengthFrame, 50);
  EXPECT_EQ(d.Tracks[2].LengthSeconds, 100);  // the last keeps its length
}

TEST(ImportMerge, TextSourceWithTheSameDiscTwiceWritesItOnce) {
  DbFolder f;
  const auto source = f.dir / "cdplayer.ini";
  test::WriteFile(source, "[10]\ntitle=old\nnumtracks=1\n[20]\ntitle=other\nnumtracks=1\n[10]\ntitle=new\nnumtracks=1\n");
  ASSERT_EQ(Import(*f.db, source, ImportMode::Keep).status, kImportDone);
  const std::vector<Rec> expected{{0, 0x20, "other"}, {0, 0x10, "new"}};
  EXPECT_EQ(FileRecords(f.db->DatabasePath()), expected);
  EXPECT_EQ(IndexRecords(*f.db), expected);
}

TEST(ImportMerge, DamagedTailOfTheDatabaseIsKeptAside) {
  DbFolder f;
  ASSERT_TRUE(SaveDisc(*f.db, 1, 0, "sound"));
  {
    std::string bytes = f.DatabaseBytes() + "\x05" "ab";  // a record cut short
    test::WriteFile(f.db->DatabasePath(), bytes);
  }
  const auto source = f.dir / "cdplayer.ini";
  test::WriteFile(source, "[10]\ntitle=t\nartist=a\nnumtracks=1\n");
  const MergeOutcome out = Import(*f.db, source, ImportMode::Keep);
  ASSERT_EQ(out.status, kImportDone);
  EXPECT_FALSE(out.notice.empty());
  EXPECT_EQ(FileRecords(f.db->DatabasePath()).size(), 2u);
  bool side = false;
  for (const auto& e : std::filesystem::directory_iterator(f.dir.path()))
    side = side || e.path().filename().string().find("damaged") != std::string::npos;
  EXPECT_TRUE(side);
}

// An unchanged 2.x source is copied as stored; one changed since its scan (and any source when the
// scan has no stamp) is read again record by record. Whatever the source holds (saved-again,
// deleted and clashing discs, records in other forms or longer than a read, a damaged end) and
// however it changed, both ways give the same outcome, database and index.
// One generated pair of databases per round (odd rounds end damaged): each round is a test of its
// own, so a slow build still runs every one within the time a test may take.
class ImportMergeRound : public ::testing::TestWithParam<int> {};

TEST_P(ImportMergeRound, CopyingAsStoredGivesWhatReadingAgainGives) {
  enum class Change { None, TitleInPlace, TitleInPlaceTimePutBack, Appended, Cut, Replaced };
  const std::pair<Change, const char*> changes[] = {
      {Change::None, "unchanged"},
      {Change::TitleInPlace, "a title written in place"},
      {Change::TitleInPlaceTimePutBack, "a title written in place, modification time put back"},
      {Change::Appended, "a disc appended"},
      {Change::Cut, "cut short"},
      {Change::Replaced, "replaced by another file with the old time"},
  };
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  const int round = GetParam();
  std::mt19937 rng(29 + static_cast<unsigned>(round));
  {
    const std::string existing = testing::GeneratedDatabase(rng, false);
    const std::string sourceBytes = testing::GeneratedDatabase(rng, round % 2 == 1);
    for (const ImportMode mode : {ImportMode::Keep, ImportMode::Overwrite}) {
      for (const auto& entry : changes) {
        const Change change = entry.first;  // named, not bound: a lambda below reads it
        const char* const what = entry.second;
        SCOPED_TRACE(::testing::Message() << "round " << round << (mode == ImportMode::Keep ? ", keep, " : ", overwrite, ")
                                          << what);
        struct Result {
          ImportStatus status;
          bool asStored;
          std::string database, index;
        };
        auto run = [&](bool withStamp) {
          DbFolder f;
          test::WriteFile(f.dir / kDatabaseFileName, existing);
          std::filesystem::remove(f.dir / kIndexFileName);
          f.Reopen();
          const auto source = f.dir / "other.dbd";
          test::WriteFile(source, sourceBytes);
          std::filesystem::last_write_time(source, anHourAgo);
          ImportScan scan;
          platform::WorkerBlock scanBlock;
          EXPECT_EQ(ScanImportFile(source, scanBlock, scan), kImportDone);
          EXPECT_TRUE(scan.sourceStamp.exists) << "an hour-old file is settled";
          EXPECT_FALSE(scan.entries.empty());
          if (!withStamp) scan.sourceStamp = FileStamp{};
          // The first letter of the last listed title stored as it is.
          std::uint64_t titleAt = 0;
          for (const ImportEntry& e : scan.entries)
            if (e.asStored) titleAt = static_cast<std::uint64_t>(e.disc.RecordPos) + 1;
          EXPECT_NE(titleAt, 0u);
          auto writeInPlace = [&] {
            const int fd = ::open(source.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, "D", 1, static_cast<off_t>(titleAt)), 1);
            ::close(fd);
          };
          switch (change) {
            case Change::None: break;
            case Change::TitleInPlace: writeInPlace(); break;
            case Change::TitleInPlaceTimePutBack:
              writeInPlace();
              std::filesystem::last_write_time(source, anHourAgo);
              break;
            case Change::Appended: {
              std::ofstream(source, std::ios::binary | std::ios::app) << Record(0x5555, 0x6666, "appended");
              break;
            }
            case Change::Cut: std::filesystem::resize_file(source, sourceBytes.size() * 2 / 3); break;
            case Change::Replaced: {
              std::string other = sourceBytes;
              other[titleAt] = 'D';
              test::WriteFile(f.dir / "replacement", other);
              std::filesystem::last_write_time(f.dir / "replacement", anHourAgo);
              std::filesystem::rename(f.dir / "replacement", source);
              break;
            }
          }
          // Keep takes the listed discs that share no id with a disc of the database, counted here
          // the plain way.
          std::set<std::int32_t> cddbIds, internalIds;
          for (std::size_t i = 0; i < f.db->Index().Count(); ++i) {
            cddbIds.insert(f.db->Index().ViewAt(i).CddbId);
            internalIds.insert(f.db->Index().ViewAt(i).InternalId);
          }
          cddbIds.erase(0);
          internalIds.erase(0);
          std::size_t unmatched = 0;
          for (const ImportEntry& e : scan.entries)
            unmatched += !cddbIds.count(e.disc.CddbId) && !internalIds.count(e.disc.InternalId);
          platform::WorkerBlock block;
          const MergeOutcome outcome = MergeImport(*f.db, source, scan, mode, block);
          if (mode == ImportMode::Keep && outcome.status == kImportDone) {
            EXPECT_EQ(outcome.imported, unmatched);
          }
          EXPECT_FALSE(std::filesystem::exists(f.db->PackPath()));
          const auto index = f.dir / kIndexFileName;
          return Result{outcome.status, outcome.copiedAsStored, f.DatabaseBytes(),
                        std::filesystem::exists(index) ? test::ReadFile(index) : std::string()};
        };
        const Result copied = run(true), readAgain = run(false);
        EXPECT_EQ(copied.asStored, change == Change::None);
        EXPECT_FALSE(readAgain.asStored);
        EXPECT_EQ(copied.status, readAgain.status);
        if (change == Change::None || change == Change::Appended) {
          EXPECT_EQ(copied.status, kImportDone);
        }
        EXPECT_TRUE(copied.database == readAgain.database) << "the databases differ";
        EXPECT_TRUE(copied.index == readAgain.index) << "the indexes differ";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rounds, ImportMergeRound, ::testing::Range(0, 4));

}  // namespace
}  // namespace kv::db
