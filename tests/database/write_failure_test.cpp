// A disk that fills up, an fsync or a read that fails at any point of a pack, an import, an
// export, a save, a deletion or an index save: the database and its index stay byte for byte as
// they were (or, for a failure after the point of no return, are the finished result), no work or
// temporary file is left, and the failure is told in words.

#include <gtest/gtest.h>

#include <chrono>

#include <map>
#include <set>

#include "player/database/export_discs.h"
#include "player/database/import_merge.h"
#include "player/database/import_scan.h"
#include "player/database/index_file.h"
#include "player/database/pack.h"
#include "tests/database/db_fixture.h"
#include "tests/database/failing_io.h"

namespace kv::db {
namespace {

namespace fs = std::filesystem;
using testing::FailingIo;
using test::FakePrompter;

using Files = std::map<std::string, std::string>;  // every file below a folder, by relative path

Files Snapshot(const fs::path& folder) {
  Files files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = test::ReadFile(e.path());
  return files;
}

void Restore(const fs::path& folder, const Files& files) {
  for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
  for (const auto& [name, bytes] : files) {
    fs::create_directories((folder / name).parent_path());
    test::WriteFile(folder / name, bytes);
  }
}

// The files that differ between two snapshots ("" when none), named with their sizes.
std::string Differences(const Files& now, const Files& expected) {
  std::string out;
  auto size = [](const Files& f, const std::string& name) {
    return f.count(name) ? std::to_string(f.at(name).size()) : std::string("missing");
  };
  std::set<std::string> names;
  for (const auto& [name, bytes] : now) names.insert(name);
  for (const auto& [name, bytes] : expected) names.insert(name);
  for (const std::string& name : names)
    if (!now.count(name) || !expected.count(name) || now.at(name) != expected.at(name))
      out += name + " (" + size(now, name) + " bytes, expected " + size(expected, name) + ") ";
  return out;
}

// What the database holds as a rebuild sees it: ids and title of every disc, in file order.
std::vector<std::string> Rebuilt(const std::string& databaseBytes) {
  test::ScratchDir dir;
  test::WriteFile(dir / kDatabaseFileName, databaseBytes);
  Database db(dir.path());
  db.LoadIndex();
  std::vector<std::string> discs;
  for (std::size_t i = 0; i < db.Index().Count(); ++i) {
    const IndexEntryView v = db.Index().ViewAt(i);
    discs.push_back(std::to_string(v.CddbId) + "/" + std::to_string(v.InternalId) + " " + std::string(v.Title));
  }
  return discs;
}

struct Result {
  bool ok = false;
  std::string message;  // the notice or error the user gets
};

struct Op {
  const char* name;
  std::function<Result(Database&, FakePrompter&)> run;
};

class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data());
    Database db(data());
    db.Open();
    // Complete discs with long titles, some saved twice (superseded), two deleted (dead): several
    // 64 KiB read windows.
    for (int i = 1; i <= 250; ++i) {
      CDisqueObject d;
      testing::MakeCompleteDisc(d, 12, i);
      d.Title = "disc " + std::to_string(i) + std::string(900, 't');
      d.Artist = "Artist " + std::to_string(i % 17);
      for (auto& t : d.Tracks) t.Title = "song";
      ASSERT_TRUE(db.SaveToDatabase(d));
      if (i % 9 == 0) {
        d.Title = "disc " + std::to_string(i) + " again";
        ASSERT_TRUE(db.SaveToDatabase(d));
      }
      if (i % 100 == 0) {
        ASSERT_TRUE(db.DeleteDisc(d.CddbId, d.InternalId));
      }
    }
    ASSERT_TRUE(db.SaveIndex());
    CDisqueObject savedTwice;  // disc 9: two records, the newest one indexed
    testing::MakeCompleteDisc(savedTwice, 12, 9);
    twiceInternalId_ = savedTwice.InternalId;
    // Import sources beside the data folder.
    std::string other = DatabaseHeader(), ini;
    for (int i = 1; i <= 60; ++i) {
      CDisqueObject d;
      d.CddbId = 0x5000 + i;
      d.InternalId = 0x6000 + i;
      d.Title = "imported " + std::to_string(i);
      d.Artist = "Importer";
      d.Tracks.resize(3);
      other += EncodeDiscRecord(d);
      ini += "[" + std::to_string(0x7000 + i) + "]\nartist=a\ntitle=ini " + std::to_string(i) + "\nnumtracks=2\n0=x\n";
    }
    test::WriteFile(dir_ / "source" / "other.dbd", other);
    test::WriteFile(dir_ / "source" / "cdplayer.ini", ini);
    test::WriteFile(dir_ / "out" / "export.csv", "an older export");
    before_ = Snapshot(dir_.path());
  }

  fs::path data() const { return dir_ / "data"; }

  // `settled`: the source is made an hour old first, so an import copies its records as stored.
  static Result Import(Database& db, const fs::path& source, ImportMode mode, bool settled = false) {
    if (settled) fs::last_write_time(source, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ImportScan scan;
    platform::WorkerBlock scanBlock;
    if (ScanImportFile(source, scanBlock, scan) != kImportDone || scan.entries.empty()) return {false, "no scan"};
    platform::WorkerBlock block;
    const MergeOutcome out = MergeImport(db, source, scan, mode, block);
    if (settled && out.status == kImportDone) {
      EXPECT_TRUE(out.copiedAsStored);
    }
    return {out.status == kImportDone, out.notice};
  }

  static Result Export(Database& db, ExportFormat format, const fs::path& file) {
    std::vector<CIndexObject> list;
    for (std::size_t i = 0; i < db.Index().Count(); ++i) list.push_back(db.Index().ViewAt(i).ToObject());
    platform::WorkerBlock block;
    const ExportOutcome out = ExportDiscs(db, list, file, format, ExportOptions{}, block);
    return {out.status == kExportDone, out.notice};
  }

  std::vector<Op> Ops() {
    const fs::path sourceDbd = dir_ / "source" / "other.dbd", sourceIni = dir_ / "source" / "cdplayer.ini";
    const fs::path csv = dir_ / "out" / "export.csv", dbd = dir_ / "out" / "export.dbd",
                   ini = dir_ / "out" / "export.ini";
    const std::int32_t twiceInternal = twiceInternalId_;
    return {
        {"pack",
         [](Database& db, FakePrompter&) {
           platform::WorkerBlock block;
           const PackOutcome out = ReindexAndPack(db, block);
           return Result{out.status == kPackDone, out.notice};
         }},
        {"import of a 2.x database", [=](Database& db, FakePrompter&) { return Import(db, sourceDbd, ImportMode::Keep); }},
        {"import of a 2.x database copied as stored",
         [=](Database& db, FakePrompter&) { return Import(db, sourceDbd, ImportMode::Overwrite, true); }},
        {"import of a CDPLAYER.INI",
         [=](Database& db, FakePrompter&) { return Import(db, sourceIni, ImportMode::Overwrite); }},
        {"export as CSV", [=](Database& db, FakePrompter&) { return Export(db, ExportFormat::Csv, csv); }},
        {"export as a database", [=](Database& db, FakePrompter&) { return Export(db, ExportFormat::Database, dbd); }},
        {"export as CDPLAYER.INI",
         [=](Database& db, FakePrompter&) { return Export(db, ExportFormat::CdPlayerIni, ini); }},
        {"save",
         [](Database& db, FakePrompter& prompter) {
           CDisqueObject d;
           testing::MakeCompleteDisc(d, 10, 9999);
           d.Title = "new";
           d.Modified = 1;
           const bool ok = db.SaveToDatabase(d);
           EXPECT_EQ(d.Modified, ok ? 0 : 1) << "a disc that was not saved stays modified";
           const auto errors = prompter.Texts(FakePrompter::Kind::Error);
           return Result{ok, errors.empty() ? "" : errors.back()};
         }},
        {"delete by internal id",
         [=](Database& db, FakePrompter&) { return Result{db.DeleteDisc(0, twiceInternal), db.LastFailure()}; }},
        {"index save",
         [](Database& db, FakePrompter&) {
           db.UpdateIndexEntry(0x7777, 0x7777, 300, "moved", "", "", 0, 0);
           return Result{db.SaveIndex(), db.LastFailure()};
         }},
    };
  }

  struct Counts {
    long long writes, bytes, syncs, reads;
  };

  // Runs `op` on the folder as it was with `io` set up by `limit`; the outcome and the files after.
  Result RunOnce(const Op& op, FailingIo& io, const std::function<void(FailingIo&)>& limit, Files& after) {
    Restore(dir_.path(), before_);
    FakePrompter prompter;
    Database db(data(), &prompter);
    db.LoadIndex();  // reads only: a damaged end is left for the operation
    io.Reset();
    limit(io);
    db.SetFileIo(&io);
    const Result result = op.run(db, prompter);
    db.SetFileIo(nullptr);
    after = Snapshot(dir_.path());
    return result;
  }

  // Whatever failed, the folder holds the old files or the finished result, nothing else.
  void ExpectOldOrFinished(const Result& r, const Files& now, const Files& finished, bool byteIdentical,
                           const char* reason, const std::string& what) {
    SCOPED_TRACE(what);
    if (!r.ok) {
      EXPECT_NE(r.message.find(reason), std::string::npos) << "told why: " << r.message;
      if (byteIdentical) {
        EXPECT_EQ(Differences(now, before_), "") << "every file as it was, no work or temporary file";
      } else {
        EXPECT_TRUE(Rebuilt(now.at("data/KVCDPlay.dbd")) == Rebuilt(before_.at("data/KVCDPlay.dbd")))
            << "the same discs";
        EXPECT_EQ(now.at("data/KVCDPlay.dbi"), before_.at("data/KVCDPlay.dbi"));
      }
      return;
    }
    // It got past its point of no return: the new files, with at most the index missing (it is
    // rebuilt at the next start, and the notice said so).
    Files expected = finished;
    if (!now.count("data/KVCDPlay.dbi")) {
      expected.erase("data/KVCDPlay.dbi");
      EXPECT_NE(r.message.find(reason), std::string::npos) << "an index that could not be saved is told, and why: "
                                                           << r.message;
    }
    EXPECT_EQ(Differences(now, expected), "");
  }

  test::ScratchDir dir_;
  Files before_;
  std::int32_t twiceInternalId_ = 0;
};

TEST_F(WriteFailure, AFullDiskAtAnyWriteLosesNothingAndSaysSo) {
  FailingIo io;
  for (const Op& op : Ops()) {
    Files finished;
    const Result clean = RunOnce(op, io, [](FailingIo&) {}, finished);
    ASSERT_TRUE(clean.ok) << op.name << ": " << clean.message;
    const Counts counts{io.writes.load(), io.bytes.load(), io.syncs.load(), io.reads.load()};
    ASSERT_GT(counts.writes, 0) << op.name;
    const bool byteIdentical = std::string(op.name) != "delete by internal id";
    for (long long n = 0; n < counts.writes; ++n) {
      Files now;
      const Result r = RunOnce(op, io, [n](FailingIo& f) { f.writesBefore = n; }, now);
      ExpectOldOrFinished(r, now, finished, byteIdentical, "No space left on device",
                          std::string(op.name) + ", write " + std::to_string(n) + " of " + std::to_string(counts.writes));
    }
    // The disk fills in the middle of a write: a part of it reaches the file.
    for (const long long bytes : {0LL, 1LL, 255LL, 4097LL, counts.bytes / 2, counts.bytes - 1}) {
      Files now;
      const Result r = RunOnce(op, io, [bytes](FailingIo& f) { f.bytesBefore = bytes; }, now);
      ExpectOldOrFinished(r, now, finished, byteIdentical, "No space left on device",
                          std::string(op.name) + ", full after " + std::to_string(bytes) + " bytes");
    }
  }
}

TEST_F(WriteFailure, AFailingSyncOrReadLosesNothingAndSaysSo) {
  FailingIo io;
  for (const Op& op : Ops()) {
    Files finished;
    ASSERT_TRUE(RunOnce(op, io, [](FailingIo&) {}, finished).ok) << op.name;
    const long long syncs = io.syncs.load(), reads = io.reads.load();
    const bool byteIdentical = std::string(op.name) != "delete by internal id";
    for (long long n = 0; n < syncs; ++n) {
      Files now;
      const Result r = RunOnce(op, io, [n](FailingIo& f) { f.syncsBefore = n; }, now);
      ExpectOldOrFinished(r, now, finished, byteIdentical, "Input/output error",
                          std::string(op.name) + ", fsync " + std::to_string(n));
    }
    for (long long n = 0; n < reads; ++n) {
      Files now;
      const Result r = RunOnce(op, io, [n](FailingIo& f) { f.readsBefore = n; }, now);
      ExpectOldOrFinished(r, now, finished, byteIdentical, "Input/output error",
                          std::string(op.name) + ", read " + std::to_string(n) + " of " + std::to_string(reads));
    }
  }
}

// The pack and the import write their new index as they go into a file without a name: when that
// fails, the index is saved the usual way and nothing else changes.
TEST_F(WriteFailure, TheIndexWrittenAlongFailingIsSavedTheUsualWay) {
  FailingIo io;
  for (const Op& op : Ops()) {
    const std::string name = op.name;
    if (name != "pack" && name.rfind("import", 0) != 0) continue;
    SCOPED_TRACE(name);
    Files finished, now;
    ASSERT_TRUE(RunOnce(op, io, [](FailingIo&) {}, finished).ok);
    // Only a file without a name reads "(deleted)" through /proc.
    const Result r = RunOnce(op, io, [](FailingIo& f) { f.failWritesToNamesWith = "(deleted)"; }, now);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(Differences(now, finished), "");
  }
}

TEST_F(WriteFailure, DamagedEndThatCannotBeKeptAsideIsNotCut) {
  // A record cut short at the end: the pack keeps its bytes in a side file before the rename.
  // When the side file can't be written, nothing is cut and nothing replaced.
  Restore(dir_.path(), before_);
  const std::string whole = test::ReadFile(data() / kDatabaseFileName);
  CDisqueObject d;
  d.CddbId = 0x99;
  d.Title = "cut short";
  const std::string cut = whole + EncodeDiscRecord(d).substr(0, 20);
  test::WriteFile(data() / kDatabaseFileName, cut);
  before_ = Snapshot(dir_.path());
  FailingIo io;
  const Op pack = Ops()[0];
  Files finished;
  ASSERT_TRUE(RunOnce(pack, io, [](FailingIo&) {}, finished).ok);
  ASSERT_EQ(finished.count("data/KVCDPlay.dbd.damaged"), 1u);
  for (long long n = 0; n < io.writes.load(); ++n) {
    Files now;
    const Result r = RunOnce(pack, io, [n](FailingIo& f) { f.writesBefore = n; }, now);
    ExpectOldOrFinished(r, now, finished, true, "No space left on device", "write " + std::to_string(n));
  }
}

TEST_F(WriteFailure, EveryRefusalNamesItsCause) {
  // A database with a record cut short at its end: the writers that cut it (after keeping its
  // bytes aside) meet the damage.
  auto withDamagedEnd = [&] {
    CDisqueObject d;
    d.CddbId = 0x99;
    d.Title = "cut short";
    test::WriteFile(data() / kDatabaseFileName,
                    before_.at("data/KVCDPlay.dbd") + EncodeDiscRecord(d).substr(0, 20));
  };
  struct Cause {
    const char* name;
    std::function<void(FailingIo&)> limit;
    bool busy;           // another program holds the database's writer lock meanwhile
    bool damaged;        // the database ends in a damaged record
    const char* told;    // what the message must say
    std::set<std::string> applies;  // the operations that meet this failure
  };
  const std::set<std::string> writers = {"pack", "import of a 2.x database", "import of a 2.x database copied as stored",
                                         "import of a CDPLAYER.INI", "save",
                                         "delete by internal id", "index save"};
  std::set<std::string> everyOp;
  for (const Op& op : Ops()) everyOp.insert(op.name);
  const std::vector<Cause> causes = {
      {"a full disk", [](FailingIo& f) { f.writesBefore = 0; }, false, false, "No space left on device", everyOp},
      {"no permission", [](FailingIo& f) { f.writesBefore = 0, f.writeError = EACCES; }, false, false,
       "Permission denied", everyOp},
      {"a read-only file system", [](FailingIo& f) { f.syncsBefore = 0, f.syncError = EROFS; }, false, false,
       "Read-only file system",
       {"pack", "import of a 2.x database", "import of a 2.x database copied as stored", "export as CSV", "index save"}},
      {"busy with another program", [](FailingIo&) {}, true, false, "another program", writers},
      {"a damaged file whose end can't be kept aside", [](FailingIo& f) { f.failWritesToNamesWith = ".damaged"; },
       false, true,
       "damaged end",
       {"pack", "import of a 2.x database", "import of a 2.x database copied as stored", "import of a CDPLAYER.INI",
        "save"}},
  };
  FailingIo io;
  for (const Cause& cause : causes) {
    for (const Op& op : Ops()) {
      if (!cause.applies.count(op.name)) continue;
      SCOPED_TRACE(std::string(op.name) + ", " + cause.name);
      Restore(dir_.path(), before_);
      if (cause.damaged) withDamagedEnd();
      const Files start = Snapshot(dir_.path());
      FakePrompter prompter;
      Database db(data(), &prompter);
      db.LoadIndex();
      db.SetLockWait(50);
      io.Reset();
      cause.limit(io);
      db.SetFileIo(&io);
      Result r;
      {
        std::unique_ptr<WriterLock> other;
        if (cause.busy) other = std::make_unique<WriterLock>(data() / kDatabaseFileName);
        r = op.run(db, prompter);
      }
      db.SetFileIo(nullptr);
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.message.find(cause.told), std::string::npos) << "told why: " << r.message;
      EXPECT_EQ(Differences(Snapshot(dir_.path()), start), "") << "every file as it was";
    }
  }
}

// A pack or an import whose new index could not be saved: the next index save of this program
// must not replace an index another program wrote meanwhile (a disc it deleted would come back).
TEST_F(WriteFailure, AnIndexLeftUnsavedIsMergedWithAnotherProgramsLaterSave) {
  for (const Op& op : Ops()) {
    const std::string name = op.name;
    if (name != "pack" && name.rfind("import", 0) != 0) continue;
    SCOPED_TRACE(name);
    Restore(dir_.path(), before_);
    FakePrompter prompter;
    Database db(data(), &prompter);
    db.LoadIndex();
    // Nobody renames a file over a folder that holds something.
    fs::remove(db.IndexPath());
    fs::create_directories(db.IndexPath() / "blocked");
    const Result r = op.run(db, prompter);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NE(r.message.find("writing KVCDPlay.dbi failed: Is a directory. "), std::string::npos)
        << "told why: " << r.message;
    EXPECT_NE(r.message.find(kIndexRebuiltText), std::string::npos) << r.message;
    fs::remove_all(db.IndexPath());

    Database other(data());
    ASSERT_TRUE(other.Open());
    ASSERT_NE(other.FindByInternalId(twiceInternalId_), 0);
    ASSERT_TRUE(other.DeleteDisc(0, twiceInternalId_));
    ASSERT_TRUE(fs::exists(other.IndexPath()));

    ASSERT_TRUE(db.SaveIndex()) << db.LastFailure();
    EXPECT_EQ(db.FindByInternalId(twiceInternalId_), 0);
    Database next(data());
    next.LoadIndex();
    EXPECT_EQ(next.FindByInternalId(twiceInternalId_), 0) << "the other program's delete holds";
    EXPECT_EQ(next.Index().Count(), db.Index().Count());
  }
}

TEST(ByteSinks, BufferedSinkPassesOnTheFailureOfTheSinkBelow) {
  struct Case {
    std::size_t capacity;
    int writesBelow;  // writes the sink below takes before it fails
  } cases[] = {{8, 0}, {8, 1}, {8, 3}, {1 << 20, 0}, {1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << ", fails after " << c.writesBelow);
    common::StringSink target;
    testing::FailingSink failing(target, c.writesBelow);
    common::BufferedSink sink(failing, c.capacity);
    bool ok = true;
    for (int i = 0; i < 10 && ok; ++i) ok = sink.Write("0123456789", 10);
    ok = ok && sink.Flush();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(sink.Ok());
    EXPECT_EQ(sink.Error(), ENOSPC);
    EXPECT_FALSE(sink.Write("x", 1)) << "every write after a failure fails";
    EXPECT_LT(target.bytes.size(), 100u);
    // What got through is the start of what was written, in order.
    for (std::size_t i = 0; i < target.bytes.size(); ++i) ASSERT_EQ(target.bytes[i], char('0' + i % 10)) << i;
  }
}

}  // namespace
}  // namespace kv::db
