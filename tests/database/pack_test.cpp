// Reindex & Pack, and how the index and the file stay together across restarts and damage.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "player/database/archive.h"
#include "player/database/import_merge.h"
#include "player/database/import_scan.h"
#include "player/database/index_file.h"
#include "player/database/pack.h"
#include "tests/database/db_fixture.h"
#include "tests/database/generated_database.h"

namespace kv::db {
namespace {

using testing::DbFolder;
using testing::SaveDisc;

using testing::ExpectIndexMatchesFile;
using testing::Live;
using testing::Walk;

std::vector<Live> IndexOf(const Database& db) {
  std::vector<Live> out;
  for (std::size_t i = 0; i < db.Index().Count(); ++i) {
    const auto v = db.Index().ViewAt(i);
    out.push_back({v.CddbId, v.InternalId, std::string(v.Title)});
  }
  return out;
}

PackStatus Pack(Database& db, bool cancel = false) {
  platform::WorkerBlock block;
  block.cancel = cancel;
  return ReindexAndPack(db, block).status;
}

// Holds a worker at its gate and lets it go when the scope ends, so a failed assertion can't leave
// the worker waiting forever (and the test joining it).
class HeldGate {
 public:
  explicit HeldGate(platform::PauseGate& gate) : gate_(gate) { gate_.Hold(); }
  ~HeldGate() { Release(); }
  void Release() {
    if (held_) gate_.Release();
    held_ = false;
  }
  // The gate was held again by hand.
  void Rearm() { held_ = true; }

 private:
  platform::PauseGate& gate_;
  bool held_ = true;
};

void WaitUntil(const std::function<bool()>& reached) {
  while (!reached()) std::this_thread::yield();
}

TEST(Pack, KeepsTheNewestRecordOfEachLiveDiscInFileOrder) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_TRUE(SaveDisc(db, 1, 11, "one v1"));
  ASSERT_TRUE(SaveDisc(db, 2, 22, "two"));
  ASSERT_TRUE(SaveDisc(db, 1, 11, "one v2"));
  ASSERT_TRUE(SaveDisc(db, 3, 33, "three"));
  ASSERT_TRUE(SaveDisc(db, 1, 11, "one v3"));
  db.DeleteDisc(2, 0);
  db.AppendCount().Set(42);
  ASSERT_EQ(Pack(db), kPackDone);
  const std::vector<Live> expected = {{3, 33, "three"}, {1, 11, "one v3"}};
  EXPECT_EQ(Walk(db.DatabasePath()), expected);
  EXPECT_EQ(IndexOf(db), expected) << "index in file order";
  ExpectIndexMatchesFile(db);
  EXPECT_EQ(db.AppendCount().Get(), 0);
  EXPECT_FALSE(std::filesystem::exists(db.PackPath()));
  // The saved index is the new one.
  DiscIndex saved;
  ASSERT_EQ(ReadIndexFile(db.IndexPath(), saved), IndexFileState::Loaded);
  EXPECT_EQ(saved.Count(), 2u);
  EXPECT_EQ(saved.ViewAt(1).RecordPos, db.Index().ViewAt(1).RecordPos);
}

TEST(Pack, DuplicatesByCddbIdAndByInternalId) {
  DbFolder f;
  Database& db = *f.db;
  // Written straight to the file: two different discs with one CDDB id, and a CDDB-less disc twice.
  auto append = [&](std::int32_t c, std::int32_t i, const char* title) {
    CDisqueObject d;
    d.CddbId = c;
    d.InternalId = i;
    d.Title = title;
    ASSERT_TRUE(AppendRecord(db.DatabasePath(), d));
  };
  append(0x77, 1, "first with 77");
  append(0, 500, "internal only v1");
  append(0x77, 2, "second with 77");
  append(0, 500, "internal only v2");
  append(0, 0, "dead");
  ASSERT_EQ(Pack(db), kPackDone);
  const std::vector<Live> expected = {{0x77, 2, "second with 77"}, {0, 500, "internal only v2"}};
  EXPECT_EQ(Walk(db.DatabasePath()), expected);
  EXPECT_EQ(IndexOf(db), expected);
}

TEST(Pack, HeaderOnlyDatabase) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_EQ(Pack(db), kPackDone);
  EXPECT_EQ(f.DatabaseBytes(), DatabaseHeader());
  EXPECT_EQ(db.Index().Count(), 0u);
  EXPECT_EQ(test::ReadFile(db.IndexPath()), std::string("\0\0", 2));
}

TEST(Pack, CancelLeavesEverythingUntouched) {
  DbFolder f;
  Database& db = *f.db;
  // Records long enough that the pack reads the file in more than one go while it copies.
  for (int i = 1; i <= 3000; ++i) ASSERT_TRUE(SaveDisc(db, i, i, "disc " + std::to_string(i) + std::string(1000, 'x')));
  ASSERT_TRUE(SaveDisc(db, 5, 5, "disc 5 again"));
  ASSERT_TRUE(db.SaveIndex());
  const std::string dbBefore = f.DatabaseBytes();
  const std::string indexBefore = test::ReadFile(db.IndexPath());
  const auto entriesBefore = IndexOf(db);

  EXPECT_EQ(Pack(db, true), kPackCancelled) << "cancelled before it starts";

  // Cancelled in the copy loop: the dialog holds the worker, which stops at its gate within the
  // copy (records copied, records left), then sets the flag after the confirmation and lets it go.
  // Nothing here depends on how fast the worker runs.
  platform::WorkerBlock block;
  PackOutcome outcome;
  platform::WorkerThread thread;
  {
    HeldGate held(block.gate);
    thread.Start(block, [&](platform::WorkerBlock& b) { outcome = ReindexAndPack(db, b); },
                 platform::ThreadPriority::Normal);
    WaitUntil([&] { return block.progress.load() > 0 || block.done.load(); });
    ASSERT_FALSE(block.done.load()) << "the pack ended before the gate";
    EXPECT_LT(block.progress.load(), block.total.load()) << "records left to copy";
    EXPECT_TRUE(std::filesystem::exists(db.PackPath())) << "the work file is being written";
    block.cancel = true;
  }
  thread.Join();
  EXPECT_EQ(outcome.status, kPackCancelled);
  EXPECT_EQ(block.result.load(), kPackCancelled);
  EXPECT_EQ(f.DatabaseBytes(), dbBefore);
  EXPECT_EQ(test::ReadFile(db.IndexPath()), indexBefore);
  EXPECT_EQ(IndexOf(db), entriesBefore);
  EXPECT_FALSE(std::filesystem::exists(db.PackPath())) << "no work file left";
}

TEST(Pack, FailsWhenAnotherProgramWroteMeanwhile) {
  DbFolder f;
  Database& db = *f.db;
  for (int i = 1; i <= 3000; ++i) ASSERT_TRUE(SaveDisc(db, i, i, std::string(300, 'd')));
  // The worker is held once it has read the file's state; meanwhile another program appends a disc.
  platform::WorkerBlock block;
  platform::WorkerThread thread;
  PackOutcome outcome;
  std::string during;
  {
    HeldGate held(block.gate);
    thread.Start(block, [&](platform::WorkerBlock& b) { outcome = ReindexAndPack(db, b); },
                 platform::ThreadPriority::Normal);
    WaitUntil([&] { return !block.Status().empty() || block.done.load(); });
    ASSERT_FALSE(block.done.load());
    CDisqueObject other;
    other.CddbId = 99;
    other.Title = "written by the other program";
    ASSERT_TRUE(AppendRecord(db.DatabasePath(), other));
    during = f.DatabaseBytes();
  }
  thread.Join();
  EXPECT_EQ(outcome.status, kPackFailed);
  EXPECT_EQ(f.DatabaseBytes(), during) << "the other program's record is kept";
  EXPECT_FALSE(std::filesystem::exists(db.PackPath()));
}

TEST(Pack, SecondPackAtOnceFailsAndLeavesTheFirstAlone) {
  DbFolder f;
  Database& db = *f.db;
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(SaveDisc(db, i, i, "disc " + std::to_string(i)));
  ASSERT_TRUE(SaveDisc(db, 7, 7, "disc 7 again"));
  ASSERT_TRUE(db.SaveIndex());
  const std::string before = f.DatabaseBytes();
  const std::string indexBefore = test::ReadFile(db.IndexPath());
  {
    // Another pack is writing its work file and holds it, as every pack does until its rename.
    const std::string halfWritten = DatabaseHeader() + "half of the other pack's records";
    test::WriteFile(db.PackPath(), halfWritten);
    const int other = ::open(db.PackPath().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    platform::WorkerBlock block;
    const PackOutcome second = ReindexAndPack(db, block);
    ::close(other);
    EXPECT_EQ(second.status, kPackFailed);
    EXPECT_EQ(second.notice, kPackBusyText);
    EXPECT_EQ(f.DatabaseBytes(), before);
    EXPECT_EQ(test::ReadFile(db.IndexPath()), indexBefore);
    EXPECT_EQ(test::ReadFile(db.PackPath()), halfWritten) << "the other pack's work file is not touched";
  }
  // Once the other pack is gone, a work file it left behind is simply taken over.
  ASSERT_EQ(Pack(db), kPackDone);
  EXPECT_EQ(Walk(db.DatabasePath()).size(), 20u);
  ExpectIndexMatchesFile(db);
  EXPECT_FALSE(std::filesystem::exists(db.PackPath()));
}

TEST(Pack, IndexThatCannotBeSavedIsNotLeftBehindStale) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_TRUE(SaveDisc(db, 1, 1, "first"));
  ASSERT_TRUE(SaveDisc(db, 1, 1, "first again"));
  ASSERT_TRUE(SaveDisc(db, 2, 2, "second"));
  // The index can't be written: a folder stands where its file would be.
  std::filesystem::create_directories(db.IndexPath() / "blocked");
  db.SetIndexChanged(false);
  platform::WorkerBlock block;
  const PackOutcome outcome = ReindexAndPack(db, block);
  EXPECT_EQ(outcome.status, kPackDone) << "the database itself is packed";
  EXPECT_EQ(outcome.notice, std::string(kPackIndexNotSavedText) + ": writing KVCDPlay.dbi failed: Is a directory. " +
                                kIndexRebuiltText);
  EXPECT_TRUE(db.IndexChanged()) << "saved again at the next save point";
  EXPECT_EQ(Walk(db.DatabasePath()), (std::vector<Live>{{1, 1, "first again"}, {2, 2, "second"}}));
}

// The append count kept in a file, as the settings keep it across restarts.
class FileAppendCount : public AppendCountStore {
 public:
  explicit FileAppendCount(std::filesystem::path path) : path_(std::move(path)) {}
  int Get() const override {
    return std::filesystem::exists(path_) ? std::stoi(test::ReadFile(path_)) : 0;
  }
  void Set(int count) override { test::WriteFile(path_, std::to_string(count)); }

 private:
  std::filesystem::path path_;
};

// From 65 535 entries on, the index's count takes 6 bytes instead of 2. The pack and the import
// write the new index as they go: its count must be the right size, also when the rewrite
// expected fewer entries than it ended with or more than it kept.
TEST(Pack, AnIndexPastTheShortCountIsSavedAsItsSaveWritesIt) {
  auto records = [](int from, int count, int saves) {
    std::string bytes;
    CDisqueObject d;
    d.Artist = "A";
    for (int n = 0; n < saves; ++n)
      for (int i = from; i < from + count; ++i) {
        d.CddbId = d.InternalId = i;
        d.Title = "t" + std::to_string(n);
        bytes += EncodeDiscRecord(d);
      }
    return bytes;
  };
  struct Case {
    const char* what;
    std::string database, source;  // the source empty: a pack
    std::size_t entries;
  };
  const Case cases[] = {
      {"a pack of 70 000 discs", DatabaseHeader() + records(1, 70000, 1), "", 70000},
      {"a pack from 70 000 records down to 40 000 discs", DatabaseHeader() + records(1, 30000, 1) + records(30001, 10000, 4),
       "", 40000},
      {"an import that takes 60 000 discs past it", DatabaseHeader() + records(1, 60000, 1),
       DatabaseHeader() + records(60001, 8000, 1), 68000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbFolder f;
    test::WriteFile(f.dir / kDatabaseFileName, c.database);
    std::filesystem::remove(f.dir / kIndexFileName);
    Database& db = f.Reopen();
    if (c.source.empty()) {
      ASSERT_EQ(Pack(db), kPackDone);
    } else {
      test::WriteFile(f.dir / "source.dbd", c.source);
      ImportScan scan;
      platform::WorkerBlock scanBlock, block;
      ASSERT_EQ(ScanImportFile(f.dir / "source.dbd", scanBlock, scan), kImportDone);
      ASSERT_EQ(MergeImport(db, f.dir / "source.dbd", scan, ImportMode::Keep, block).status, kImportDone);
    }
    ASSERT_EQ(db.Index().Count(), c.entries);
    EXPECT_TRUE(test::ReadFile(db.IndexPath()) == EncodeIndex(db.Index()));
    EXPECT_EQ(f.Reopen().Index().Count(), c.entries);
    EXPECT_EQ(test::TreeBelow(f.dir.path()).size(), c.source.empty() ? 2u : 3u) << "no file left beside them";
  }
}

TEST(AutomaticPack, HundredthAppendPacksAtOnceAndTheCountStartsAgain) {
  DbFolder f;
  const std::filesystem::path countFile = f.dir / "append-count";
  std::vector<PackOutcome> reported;
  {
    Database& db = *f.db;
    FileAppendCount count(countFile);
    count.Set(kAutoPackAppends - 2);
    db.SetAppendCountStore(&count);
    ImmediatePackRequester requester(db, [&](const PackOutcome& o) { reported.push_back(o); });
    db.SetPackRequester(&requester);
    ASSERT_TRUE(SaveDisc(db, 1, 1, "first"));
    EXPECT_TRUE(reported.empty()) << "the 99th append packs nothing";
    EXPECT_EQ(Walk(db.DatabasePath()).size(), 1u);
    ASSERT_TRUE(SaveDisc(db, 1, 1, "first again"));
    ASSERT_EQ(reported.size(), 1u) << "the 100th append packs at once";
    EXPECT_EQ(reported[0].status, kPackDone);
    EXPECT_EQ(Walk(db.DatabasePath()), (std::vector<Live>{{1, 1, "first again"}}));
    EXPECT_EQ(IndexOf(db), (std::vector<Live>{{1, 1, "first again"}}));
    ExpectIndexMatchesFile(db);
    EXPECT_EQ(count.Get(), 0);
    db.SetPackRequester(nullptr);
  }
  // The next start: the count read back is 0 and counting starts again.
  FileAppendCount count(countFile);
  EXPECT_EQ(count.Get(), 0);
  Database& db = f.Reopen();
  db.SetAppendCountStore(&count);
  EXPECT_EQ(IndexOf(db), (std::vector<Live>{{1, 1, "first again"}}));
  ASSERT_TRUE(SaveDisc(db, 2, 2, "second"));
  EXPECT_EQ(count.Get(), 1);
}

TEST(IndexRecovery, RecordsAppendedAfterTheLastSavedIndexAreFound) {
  DbFolder f;
  ASSERT_TRUE(SaveDisc(*f.db, 1, 1, "saved before the index"));
  ASSERT_TRUE(f.db->SaveIndex());
  ASSERT_TRUE(SaveDisc(*f.db, 2, 2, "saved after"));
  ASSERT_TRUE(SaveDisc(*f.db, 1, 1, "newer version"));
  const auto expected = IndexOf(*f.db);
  // The program dies without saving the index.
  Database& db = f.Reopen();
  EXPECT_EQ(IndexOf(db), expected);
  EXPECT_TRUE(db.IndexChanged());
  ExpectIndexMatchesFile(db);
}

TEST(IndexRecovery, MissingDamagedOrStaleIndexIsRebuilt) {
  struct Case {
    const char* what;
    std::string indexBytes;  // empty: no index file
  };
  DbFolder f;
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(SaveDisc(*f.db, i, i * 10, "disc " + std::to_string(i)));
  ASSERT_TRUE(SaveDisc(*f.db, 2, 20, "disc 2 again"));
  DiscIndex stale;
  stale.Append({1, 10, 1 << 30, 0, 0, "past the end", "", ""});
  // Left from before a pack: its last position holds a record that decodes, of another disc.
  DiscIndex otherFile;
  otherFile.Append({9, 90, f.db->Index().ViewAt(0).RecordPos, 0, 0, "another disc", "", ""});
  otherFile.Append({1, 10, static_cast<std::int32_t>(kDatabaseHeaderSize), 0, 0, "disc 1", "", ""});
  const Case cases[] = {
      {"missing", ""},
      {"damaged", std::string("\x05\x00\xFF\xFF", 4)},
      {"past the end", EncodeIndex(stale)},
      {"of another file", EncodeIndex(otherFile)},
  };
  const std::vector<Live> expected = {{1, 10, "disc 1"}, {3, 30, "disc 3"}, {4, 40, "disc 4"}, {2, 20, "disc 2 again"}};
  for (const Case& c : cases) {
    std::filesystem::remove(f.dir / kIndexFileName);
    if (!c.indexBytes.empty()) test::WriteFile(f.dir / kIndexFileName, c.indexBytes);
    Database& db = f.Reopen();
    EXPECT_EQ(IndexOf(db), expected) << c.what;
    EXPECT_TRUE(db.IndexChanged()) << c.what;
  }
}

TEST(IndexRecovery, DatabaseCutAtEveryOffsetOfItsLastRecordKeepsEveryEarlierRecord) {
  DbFolder f;
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(SaveDisc(*f.db, i, i, "disc " + std::to_string(i)));
  ASSERT_TRUE(f.db->SaveIndex());
  const std::string before = f.DatabaseBytes();
  CDisqueObject last;
  testing::MakeCompleteDisc(last, 3, 9);
  last.Title = "interrupted";
  ASSERT_TRUE(f.db->SaveToDatabase(last));
  const std::string full = f.DatabaseBytes();
  const std::string indexWithLast = EncodeIndex(f.db->Index());
  const std::vector<Live> earlier = {{3, 3, "disc 3"}, {2, 2, "disc 2"}, {1, 1, "disc 1"}};
  for (std::size_t cut = before.size() + 1; cut < full.size(); ++cut) {
    for (bool indexSavedWithLast : {false, true}) {
      test::WriteFile(f.dir / kDatabaseFileName, full.substr(0, cut));
      if (indexSavedWithLast) test::WriteFile(f.dir / kIndexFileName, indexWithLast);
      f.prompter.Clear();
      std::filesystem::remove(f.dir / (std::string(kDatabaseFileName) + ".damaged"));
      Database& db = f.Reopen();
      auto entries = IndexOf(db);
      std::sort(entries.begin(), entries.end(), [](const Live& a, const Live& b) { return a.cddbId > b.cddbId; });
      ASSERT_EQ(entries, earlier) << cut;
      // The damaged tail was cut off, kept beside the database, and the user told.
      ASSERT_EQ(f.DatabaseBytes(), before) << cut;
      EXPECT_EQ(test::ReadFile(f.dir / (std::string(kDatabaseFileName) + ".damaged")), full.substr(before.size(), cut - before.size()));
      ASSERT_EQ(f.prompter.Texts(test::FakePrompter::Kind::Inform).size(), 1u) << cut;
      // Saving works again and is found after a restart.
      ASSERT_TRUE(SaveDisc(db, 50, 50, "after repair"));
      bool damaged = false;
      EXPECT_EQ(Walk(db.DatabasePath(), &damaged).size(), 4u);
      EXPECT_FALSE(damaged);
      test::WriteFile(f.dir / kDatabaseFileName, before);
      ASSERT_TRUE(db.SaveIndex());
    }
  }
}

TEST(IndexRecovery, RecordCompletedAfterOurReadIsNotCut) {
  // We read the file while another program was half-way through an append; by the time we write,
  // its record is complete and must be indexed, not cut off as a damaged tail.
  DbFolder f;
  ASSERT_TRUE(SaveDisc(*f.db, 1, 1, "first"));
  ASSERT_TRUE(f.db->SaveIndex());
  CDisqueObject theirs;
  theirs.CddbId = 2;
  theirs.InternalId = 2;
  theirs.Title = "being written";
  const std::string record = EncodeDiscRecord(theirs);
  const std::string before = f.DatabaseBytes();
  test::WriteFile(f.dir / kDatabaseFileName, before + record.substr(0, record.size() / 2));
  Database db(f.dir.path(), &f.prompter);
  db.LoadIndex();
  ASSERT_NE(db.DamagedAt(), 0u) << "looks damaged while being written";
  test::WriteFile(f.dir / kDatabaseFileName, before + record);
  ASSERT_TRUE(SaveDisc(db, 3, 3, "ours"));
  EXPECT_EQ(IndexOf(db), (std::vector<Live>{{3, 3, "ours"}, {2, 2, "being written"}, {1, 1, "first"}}));
  EXPECT_EQ(f.DatabaseBytes().substr(0, before.size() + record.size()), before + record);
  EXPECT_FALSE(std::filesystem::exists(f.dir / (std::string(kDatabaseFileName) + ".damaged")));
  EXPECT_TRUE(f.prompter.Texts(test::FakePrompter::Kind::Inform).empty());
}

TEST(IndexRecovery, AnotherWritersAppendsAreIndexedBeforeOurOwn) {
  DbFolder f;
  Database& db = *f.db;
  ASSERT_TRUE(SaveDisc(db, 1, 1, "ours"));
  Database other(f.dir.path());
  other.Open();
  ASSERT_TRUE(SaveDisc(other, 2, 2, "theirs"));
  ASSERT_TRUE(SaveDisc(db, 3, 3, "ours again"));
  EXPECT_EQ(IndexOf(db), (std::vector<Live>{{3, 3, "ours again"}, {2, 2, "theirs"}, {1, 1, "ours"}}));
  ExpectIndexMatchesFile(db);
}

TEST(PackCrash, KilledAtRandomPointsLeavesTheOldOrTheNewDatabase) {
  DbFolder f;
  for (int i = 1; i <= 400; ++i) {
    CDisqueObject d;
    testing::MakeCompleteDisc(d, 12, i);
    d.CddbId = i % 250 + 1;  // many superseded records
    d.Title = "disc " + std::to_string(i);
    ASSERT_TRUE(f.db->SaveToDatabase(d));
  }
  const std::string oldBytes = f.DatabaseBytes();
  ASSERT_EQ(Pack(*f.db), kPackDone);
  const std::string newBytes = f.DatabaseBytes();
  ASSERT_LT(newBytes.size(), oldBytes.size());
  auto startPack = [&] {
    pid_t child = ::fork();
    if (child == 0) {
      Database db(f.dir.path());
      db.Open();
      platform::WorkerBlock block;
      ReindexAndPack(db, block);
      ::_exit(0);
    }
    return child;
  };
  // The kills are spread over the time a whole run takes here (not asserted; it only aims them).
  test::WriteFile(f.dir / kDatabaseFileName, oldBytes);
  const auto started = std::chrono::steady_clock::now();
  const pid_t whole = startPack();
  ASSERT_GE(whole, 0);
  ::waitpid(whole, nullptr, 0);
  const auto runUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  std::mt19937 rng(5);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 30; ++round) {
    test::WriteFile(f.dir / kDatabaseFileName, oldBytes);
    std::filesystem::remove(f.dir / kIndexFileName);
    const auto delayUs = std::uniform_int_distribution<long long>(0, runUs.count() * 3 / 4)(rng);
    const pid_t child = startPack();
    ASSERT_GE(child, 0);
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = f.DatabaseBytes();
    ASSERT_TRUE(now == oldBytes || now == newBytes) << "round " << round << " size " << now.size();
    (now == oldBytes ? sawOld : sawNew)++;
    // Whatever state it is in, the next start opens it with every disc.
    Database& db = f.Reopen();
    EXPECT_EQ(db.Index().Count(), 250u);
  }
  std::printf("pack killed: %d times old database, %d times new\n", sawOld, sawNew);
}

}  // namespace
}  // namespace kv::db

namespace kv::db {
namespace {

TEST(Pack, RecordsInOtherFormsAreWrittenInTheWritersForm) {
  DbFolder f;
  CDisqueObject d;
  d.CddbId = 0x10;
  d.InternalId = 0x20;
  d.Title = "Short";
  d.Artist = "Zed";
  d.Tracks.resize(2);
  d.Tracks[1].Title = "b";
  d.PlayList = {1, 0};
  const std::string canonical = EncodeDiscRecord(d);
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"3-byte prefix for a short text", "\x05Short", std::string("\xFF\x05\x00Short", 8)},
      {"7-byte prefix for a short text", "\x03Zed", std::string("\xFF\xFF\xFF\x03\x00\x00\x00Zed", 10)},
      {"wide text", "\x03Zed", std::string("\xFF\xFE\xFF\x03Z\0e\0d\0", 10)},
      {"6-byte play list count", std::string("\x02\x00\x01\x00\x00\x00\x00\x00\x00\x00", 10),
       std::string("\xFF\xFF\x02\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 14)},
  };
  for (const Case& c : cases) {
    std::string odd = canonical;
    const std::size_t at = odd.rfind(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    odd.replace(at, c.from.size(), c.to);
    test::WriteFile(f.dir / kDatabaseFileName, DatabaseHeader() + odd + canonical);
    std::filesystem::remove(f.dir / kIndexFileName);
    Database& db = f.Reopen();
    ASSERT_EQ(Pack(db), kPackDone) << c.what;
    // Both records carry the same ids: only the last one stays, then the odd one alone.
    EXPECT_EQ(f.DatabaseBytes(), DatabaseHeader() + canonical) << c.what;
    test::WriteFile(f.dir / kDatabaseFileName, DatabaseHeader() + odd);
    std::filesystem::remove(f.dir / kIndexFileName);
    Database& again = f.Reopen();
    ASSERT_EQ(Pack(again), kPackDone) << c.what;
    EXPECT_EQ(f.DatabaseBytes(), DatabaseHeader() + canonical) << c.what;
    EXPECT_EQ(again.Index().ViewAt(0).Artist, "Zed") << c.what;
  }
}

}  // namespace
}  // namespace kv::db

namespace kv::db {
namespace {

// The plain definition of a pack, as the scan and copy of old did it: every record decoded, the
// newest of each disc kept by the quadratic rule, each written as it encodes.
struct ReferencePack {
  std::string bytes;
  std::vector<Live> entries;
  std::vector<std::int32_t> positions;
};

ReferencePack PackByDefinition(const std::string& database) {
  struct Found {
    std::int32_t c, i;
    std::string encoded, title;
  };
  std::vector<Found> live;
  MemorySource source(database);
  source.Skip(kDatabaseHeaderSize);
  while (source.Remaining() > 0) {
    ArchiveReader ar(source);
    CDisqueObject d;
    if (!d.Load(ar)) break;  // a damaged tail ends the walk
    if (d.CddbId != 0 || d.InternalId != 0) live.push_back({d.CddbId, d.InternalId, EncodeDiscRecord(d), d.Title});
  }
  ReferencePack out;
  out.bytes = DatabaseHeader();
  for (std::size_t a = 0; a < live.size(); ++a) {
    bool later = false;
    for (std::size_t b = a + 1; b < live.size() && !later; ++b)
      later = live[a].c != 0 ? live[b].c == live[a].c : live[b].i == live[a].i;
    if (later) continue;
    out.positions.push_back(static_cast<std::int32_t>(out.bytes.size()));
    out.bytes += live[a].encoded;
    out.entries.push_back({live[a].c, live[a].i, live[a].title});
  }
  return out;
}

using testing::GeneratedDatabase;

TEST(PackAgainstTheDefinition, SameFileAndIndexWhateverTheIndexKnew) {
  enum class Before { Loaded, SavedIndexOnly, NoIndex, StaleIndex, IndexOfOtherDiscs };
  const std::pair<Before, const char*> states[] = {{Before::Loaded, "index loaded"},
                                                   {Before::SavedIndexOnly, "saved index only"},
                                                   {Before::NoIndex, "no index"},
                                                   {Before::StaleIndex, "index from before the last saves"},
                                                   {Before::IndexOfOtherDiscs, "index of another database"}};
  std::mt19937 rng(17);
  for (int round = 0; round < 4; ++round) {
    const bool damagedEnd = round % 2 == 1;
    const std::string database = GeneratedDatabase(rng, damagedEnd);
    const ReferencePack expected = PackByDefinition(database);
    for (const auto& [before, what] : states) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", " << what);
      DbFolder f;
      test::WriteFile(f.dir / kDatabaseFileName, database);
      std::filesystem::remove(f.dir / kIndexFileName);
      std::unique_ptr<Database> db = std::make_unique<Database>(f.dir.path());
      db->LoadIndex();  // reads only: the damaged end stays for the pack
      if (before != Before::Loaded) {
        if (before != Before::NoIndex) {
          DiscIndex index;
          if (before == Before::StaleIndex) {
            for (std::size_t i = db->Index().Count() / 3; i < db->Index().Count(); ++i) index.Append(db->Index().ViewAt(i));
          } else if (before == Before::IndexOfOtherDiscs) {
            for (std::size_t i = 0; i < 50; ++i) index.Append({7, 7, static_cast<std::int32_t>(256 + i * 40), 0, 0, "", "", ""});
          } else {
            index = std::move(db->Index());
          }
          ASSERT_TRUE(WriteIndexFile(f.dir / kIndexFileName, index));
        }
        db = std::make_unique<Database>(f.dir.path());  // the pack reads the saved index itself
      }
      platform::WorkerBlock block;
      const PackOutcome outcome = ReindexAndPack(*db, block);
      ASSERT_EQ(outcome.status, kPackDone) << outcome.notice;
      ASSERT_EQ(f.DatabaseBytes(), expected.bytes);
      EXPECT_EQ(IndexOf(*db), expected.entries);
      for (std::size_t i = 0; i < db->Index().Count(); ++i) EXPECT_EQ(db->Index().ViewAt(i).RecordPos, expected.positions[i]);
      DiscIndex saved;
      ASSERT_EQ(ReadIndexFile(db->IndexPath(), saved), IndexFileState::Loaded);
      EXPECT_EQ(EncodeIndex(saved), EncodeIndex(db->Index()));
      EXPECT_EQ(std::filesystem::exists(f.dir / (std::string(kDatabaseFileName) + ".damaged")), damagedEnd);
    }
  }
}

}  // namespace
}  // namespace kv::db
