// The database file: header, append, rewrite, reading through the block buffer.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "tests/support/test_support.h"

namespace kv::db {
namespace {

// Builds a disc whose record size depends on i, so the appended records differ in length: with i =
// 3 the title carries 111 't's (3*37 % 300) and track t gets t*13 + 3 'x's. The ids are offset by
// 0x1000 and 0x2000 so a read-back record shows which i it came from.
void MakeDisc(CDisqueObject& d, int i, int tracks) {
  d.Title = "Title " + std::string(static_cast<std::size_t>(i * 37 % 300), 't');
  d.Artist = "Artist " + std::to_string(i);
  d.CddbId = 0x1000 + i;
  d.InternalId = 0x2000 + i;
  d.Tracks.assign(static_cast<std::size_t>(tracks), CTrackObject{});
  for (int t = 0; t < tracks; ++t) d.Tracks[static_cast<std::size_t>(t)].Title = std::string(static_cast<std::size_t>(t * 13 + i % 7), 'x');
}

// The header is a 256-byte block: the 32-character signature, then 224 zero bytes. Creating again
// over a file that already holds a record must still succeed and leave that record in place, which
// the read at offset 256 then proves.
TEST(DatabaseFile, CreateWritesOnlyTheHeaderOnce) {
  test::ScratchDir dir;
  const auto path = dir / kDatabaseFileName;
  ASSERT_TRUE(CreateEmptyDatabase(path));
  const std::string header = test::ReadFile(path);
  ASSERT_EQ(header.size(), 256u);
  EXPECT_EQ(header.substr(0, 32), "Corvane KV-CDPlayer 2.0 database");
  EXPECT_EQ(header.substr(32), std::string(224, '\0'));
  CDisqueObject d;
  MakeDisc(d, 1, 2);
  ASSERT_TRUE(AppendRecord(path, d));
  ASSERT_TRUE(CreateEmptyDatabase(path));
  EXPECT_GT(test::ReadFile(path).size(), 256u) << "an existing database is left alone";

  auto reader = RecordReader::Open(path);
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->ReadAt(256, d));
  // One record was appended, so reading it from the first record offset must leave the reader at
  // the end.
  EXPECT_TRUE(reader->AtEnd());
}

// Appending to a missing file must fail and must not create it.
TEST(DatabaseFile, AppendNeedsAnExistingFile) {
  test::ScratchDir dir;
  CDisqueObject d;
  EXPECT_FALSE(AppendRecord(dir / kDatabaseFileName, d));
  EXPECT_FALSE(std::filesystem::exists(dir / kDatabaseFileName));
}

// The positions returned by each append, plus the file size as a last entry, make positions[i + 1]
// the offset just past record i.
TEST(DatabaseFile, PositionAfterReadingIsRightAfterTheRecordForEveryBlockBoundary) {
  test::ScratchDir dir;
  const auto path = dir / kDatabaseFileName;
  ASSERT_TRUE(CreateEmptyDatabase(path));
  std::vector<std::int32_t> positions;
  for (int i = 0; i < 40; ++i) {
    CDisqueObject d;
    MakeDisc(d, i, i % 12);
    auto pos = AppendRecord(path, d);
    ASSERT_TRUE(pos);
    positions.push_back(*pos);
  }
  const std::int64_t end = static_cast<std::int64_t>(std::filesystem::file_size(path));
  positions.push_back(static_cast<std::int32_t>(end));
  // Block sizes that put the block edges at every offset inside the records, the usual one included.
  for (std::size_t block : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(97), std::size_t(4096)}) {
    auto reader = RecordReader::Open(path, block);
    ASSERT_TRUE(reader);
    CDisqueObject d;
    ASSERT_TRUE(reader->ReadAt(256, d));
    // The first record is read by ReadAt above, and each later one by ReadNext.
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
      if (i > 0) {
        ASSERT_TRUE(reader->ReadNext(d)) << block << " " << i;
      }
      EXPECT_EQ(reader->Position(), static_cast<std::uint64_t>(positions[i + 1])) << block << " " << i;
      EXPECT_EQ(d.Artist, "Artist " + std::to_string(i));
    }
    EXPECT_TRUE(reader->AtEnd());
    EXPECT_FALSE(reader->ReadNext(d));
    // Random access in reverse order, across the buffer.
    for (std::size_t i = positions.size() - 1; i-- > 0;) {
      ASSERT_TRUE(reader->ReadAt(positions[i], d));
      EXPECT_EQ(reader->Position(), static_cast<std::uint64_t>(positions[i + 1]));
      EXPECT_EQ(d.CddbId, 0x1000 + static_cast<int>(i));
    }
  }
}

// A record is marked dead by rewriting it with both ids set to zero. The rewrite must keep the
// file size and the rest of the record, and it must leave the next record untouched.
TEST(DatabaseFile, RewriteMarksARecordDeadInPlace) {
  test::ScratchDir dir;
  const auto path = dir / kDatabaseFileName;
  ASSERT_TRUE(CreateEmptyDatabase(path));
  CDisqueObject a, b;
  MakeDisc(a, 1, 3);
  MakeDisc(b, 2, 4);
  auto pa = AppendRecord(path, a);
  auto pb = AppendRecord(path, b);
  ASSERT_TRUE(pa && pb);
  const auto size = std::filesystem::file_size(path);
  CDisqueObject read;
  ASSERT_TRUE(ReadRecordAt(path, *pa, read));
  read.CddbId = 0;
  read.InternalId = 0;
  ASSERT_TRUE(RewriteRecordAt(path, *pa, read));
  EXPECT_EQ(std::filesystem::file_size(path), size);
  CDisqueObject again;
  ASSERT_TRUE(ReadRecordAt(path, *pa, again));
  EXPECT_EQ(again.CddbId, 0);
  EXPECT_EQ(again.InternalId, 0);
  EXPECT_EQ(again.Title, a.Title);
  ASSERT_TRUE(ReadRecordAt(path, *pb, again));
  EXPECT_EQ(again.Artist, "Artist 2");
}

// The file is cut at 257 and then at every third offset up to, but not including, its full size.
// Each cut record, and a missing file, must make the read fail rather than return part of a disc.
TEST(DatabaseFile, DamagedRecordsFailCleanly) {
  test::ScratchDir dir;
  const auto path = dir / kDatabaseFileName;
  ASSERT_TRUE(CreateEmptyDatabase(path));
  CDisqueObject a;
  MakeDisc(a, 3, 5);
  ASSERT_TRUE(AppendRecord(path, a));
  const std::string whole = test::ReadFile(path);
  for (std::size_t cut = 257; cut < whole.size(); cut += 3) {
    test::WriteFile(path, whole.substr(0, cut));
    CDisqueObject d;
    EXPECT_FALSE(ReadRecordAt(path, 256, d)) << cut;
  }
  CDisqueObject d;
  EXPECT_FALSE(ReadRecordAt(dir / "missing.dbd", 256, d));
}

// Another descriptor holds an exclusive flock, so the lock must give up with the busy message.
// Once that descriptor unlocks, a new lock on the same path succeeds.
TEST(DatabaseFile, SecondWriterWaitsThenFails) {
  test::ScratchDir dir;
  const auto path = dir / kDatabaseFileName;
  ASSERT_TRUE(CreateEmptyDatabase(path));
  int other = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  {
    WriterLock lock(path, 200);
    EXPECT_FALSE(lock.Ok());
    EXPECT_EQ(lock.Error(), "locked by another program");
  }
  ::flock(other, LOCK_UN);
  WriterLock lock(path, 200);
  EXPECT_TRUE(lock.Ok());
  ::close(other);
}

}  // namespace
}  // namespace kv::db
