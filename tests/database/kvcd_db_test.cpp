// kvcd discid and kvcd db ..., run as a program on databases made by the library.

#include <gtest/gtest.h>


#include "tests/database/db_fixture.h"
#include "tests/support/kvcd_runner.h"

namespace kv::db {
namespace {

// Each test gets its own DbFolder with an open database. SetUp points the session bus address at a
// socket that does not exist. The kvcd processes started by the test inherit that variable, so
// they cannot reach a real session bus.
class KvcdDb : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvcd-test-bus", 1); }
  // Ends in a space so a command can be appended directly.
  std::string Dir() const { return "--data-dir " + folder.dir.str() + " "; }
  testing::DbFolder folder;
};

TEST_F(KvcdDb, DiscidPrintsBothIds) {
  test::KvcdRun r = test::RunKvcd("discid toc:2,150,14250,27000");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0C016602 2 150 14250 360\ninternal 226530\n");
  // Each of these malformed discid arguments must be rejected with exit status 2, not 1.
  for (const char* bad : {"discid", "discid 2,150,14250,27000", "discid toc:2,150,27000", "discid toc:1,300,200"})
    EXPECT_EQ(test::RunKvcd(bad).status, 2) << bad;
}

TEST_F(KvcdDb, DumpWalksRecordsAndStopsAtDamage) {
  Database& db = *folder.db;
  CDisqueObject disc;
  testing::MakeCompleteDisc(disc, 3, 1);
  // The artist is stored as Latin-1 é. The expected dump line further down has it as UTF-8.
  disc.Artist = "Caf\xE9";
  disc.Title = "First";
  ASSERT_TRUE(db.SaveToDatabase(disc));
  // Both ids are negative as int32, and the dump prints them unsigned: FFFFFFF0 and 4294967294
  // (2^32 - 2).
  ASSERT_TRUE(testing::SaveDisc(db, static_cast<std::int32_t>(0xFFFFFFF0u), -2, "Second", "B"));
  const std::string path = db.DatabasePath().string();
  test::KvcdRun r = test::RunKvcd("db dump " + path);
  ASSERT_EQ(r.status, 0) << r.err;
  char first[200];
  std::snprintf(first, sizeof first, "256 %08X %u 3 Caf\xC3\xA9 / First\n", static_cast<unsigned>(disc.CddbId),
                static_cast<unsigned>(disc.InternalId));
  // The first record starts at 256, so the second starts at 256 plus the first record's encoded
  // size.
  const std::size_t secondPos = EncodeDiscRecord(disc).size() + 256;
  EXPECT_EQ(r.out, std::string(first) + std::to_string(secondPos) + " FFFFFFF0 4294967294 0 B / Second\n");

  // Cutting 3 bytes damages only the last record. The dump must still print the first line, exit
  // 1, and name the second record's position.
  test::WriteFile(path, folder.DatabaseBytes().substr(0, folder.DatabaseBytes().size() - 3));
  r = test::RunKvcd("db dump " + path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, first);
  EXPECT_NE(r.err.find("damaged record at position " + std::to_string(secondPos)), std::string::npos) << r.err;
}

// Each file fails with status 1. A bad header stops the dump before any record line is printed.
TEST_F(KvcdDb, DumpLooksAtTheHeaderFirst) {
  CDisqueObject disc;
  testing::MakeCompleteDisc(disc, 1, 1);
  disc.Title = "Good";
  const std::string record = EncodeDiscRecord(disc);
  std::string wrongSignature = DatabaseHeader() + record;
  wrongSignature[8] = 'k';  // "kV-CDPlayer"
  // A track tagged with schema 3: the second record does not decode.
  std::string badTrack = record;
  badTrack[badTrack.find("CTrackObject") - 4] = 3;
  struct Case {
    const char* what;
    std::string bytes;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"zeros", std::string(100000, '\0'), "", "is not a database: it does not begin with \"Corvane KV-CDPlayer 2.0 database\""},
      {"one byte of the signature", wrongSignature, "", "is not a database"},
      {"shorter than a header", DatabaseHeader().substr(0, 200), "", "is shorter than a database header"},
      {"a record that does not decode", DatabaseHeader() + record + badTrack, "256 ",
       "damaged record at position " + std::to_string(256 + record.size())},
  };
  for (const Case& k : cases) {
    const auto path = folder.dir / "dump.dbd";
    test::WriteFile(path, k.bytes);
    const test::KvcdRun r = test::RunKvcd("db dump " + path.string());
    EXPECT_EQ(r.status, 1) << k.what;
    // Only the expected prefix is compared, since a record that decodes may be printed before the
    // failure. An empty expected prefix demands no output at all.
    EXPECT_EQ(r.out.substr(0, k.out.size()), k.out) << k.what;
    if (k.out.empty()) {
      EXPECT_EQ(r.out, "") << k.what;
    }
    EXPECT_NE(r.err.find(k.err), std::string::npos) << k.what << ": " << r.err;
  }
}

TEST_F(KvcdDb, CreateListShowSearchDeletePack) {
  test::ScratchDir empty;
  // Listing a folder with no database fails with 1. `db create` then writes a file holding only
  // the header, which lists as empty.
  ASSERT_EQ(test::RunKvcd("--data-dir " + empty.str() + " db list").status, 1) << "no database yet";
  ASSERT_EQ(test::RunKvcd("--data-dir " + empty.str() + " db create").status, 0);
  EXPECT_EQ(test::ReadFile(empty / kDatabaseFileName), DatabaseHeader());
  EXPECT_EQ(test::RunKvcd("--data-dir " + empty.str() + " db list").out, "");

  Database& db = *folder.db;
  CDisqueObject disc;
  testing::MakeCompleteDisc(disc, 2, 0);
  disc.Title = "Album";
  disc.Artist = "Band";
  disc.Category = "Rock";
  disc.Tracks[1].Title = "Song";
  ASSERT_TRUE(db.SaveToDatabase(disc));
  ASSERT_TRUE(testing::SaveDisc(db, 0x11223344, 0, "Other", "Singer", "jazz"));
  // The same CddbId saved again supersedes "Other", so only "Other v2" is listed.
  ASSERT_TRUE(testing::SaveDisc(db, 0x11223344, 0, "Other v2", "Singer", "jazz"));
  ASSERT_TRUE(db.SaveIndex());

  test::KvcdRun list = test::RunKvcd(Dir() + "db list");
  ASSERT_EQ(list.status, 0);
  const std::int32_t otherPos = db.Index().ViewAt(0).RecordPos;
  char expected[300];
  // The list follows index order, newest first. Album was saved first, so it sits at 256.
  std::snprintf(expected, sizeof expected, "11223344 0 %d 0 0 Singer / Other v2\n%08X %u 256 2 %d Band / Album\n",
                otherPos, static_cast<unsigned>(disc.CddbId), static_cast<unsigned>(disc.InternalId), disc.DiscLength);
  EXPECT_EQ(list.out, expected);

  test::KvcdRun show = test::RunKvcd(Dir() + "db show " + std::to_string(disc.InternalId).insert(0, "i:"));
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find("Title: Album\n"), std::string::npos);
  EXPECT_NE(show.out.find("Song"), std::string::npos);
  EXPECT_EQ(test::RunKvcd(Dir() + "db show 11223344").status, 0);
  // A well-formed id that isn't in the database exits 1. The short "1234" is a usage error, 2.
  EXPECT_EQ(test::RunKvcd(Dir() + "db show 99999999").status, 1);
  EXPECT_EQ(test::RunKvcd(Dir() + "db show 1234").status, 2);

  test::KvcdRun search = test::RunKvcd(Dir() + "db search --category ROCK");
  ASSERT_EQ(search.status, 0);
  // "ROCK" finds the "Rock" category, and the output is only the list's second line, the Band
  // entry. An unknown option is a usage error.
  EXPECT_EQ(search.out, list.out.substr(list.out.find('\n') + 1));
  EXPECT_EQ(test::RunKvcd(Dir() + "db search --colour red").status, 2);

  // Pack: the superseded record goes, the count in the settings returns to 0.
  ASSERT_EQ(test::RunKvcd("settings set misc DatabaseAppendCount 57").status, 0);
  test::KvcdRun pack = test::RunKvcd(Dir() + "db pack");
  ASSERT_EQ(pack.status, 0) << pack.err;
  EXPECT_EQ(pack.out.rfind("packed: 2 discs", 0), 0u) << pack.out;
  EXPECT_NE(test::RunKvcd("settings").out.find("misc\\DatabaseAppendCount=0\n"), std::string::npos);
  test::KvcdRun after = test::RunKvcd(Dir() + "db list");
  // Album, saved first with two tracks, still starts at 256 after the pack drops the superseded
  // "Other" record.
  EXPECT_NE(after.out.find(" 256 2 "), std::string::npos) << "file order after packing: " << after.out;

  {
    // Another program writing: nothing is deleted and the failure is reported.
    WriterLock other(folder.dir / kDatabaseFileName);
    ASSERT_TRUE(other.Ok());
    test::KvcdRun busy = test::RunKvcd(Dir() + "db delete 11223344");
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.err.find(kDatabaseBusyText), std::string::npos) << busy.err;
  }
  EXPECT_NE(test::RunKvcd(Dir() + "db list").out.find("Singer"), std::string::npos) << "still listed";
  ASSERT_EQ(test::RunKvcd(Dir() + "db delete 11223344").status, 0);
  // A second delete of the same id fails, since nothing is left to delete.
  EXPECT_EQ(test::RunKvcd(Dir() + "db delete 11223344").status, 1);
  test::KvcdRun remaining = test::RunKvcd(Dir() + "db list");
  EXPECT_EQ(remaining.out.find("Singer"), std::string::npos);
  EXPECT_NE(remaining.out.find("Band / Album"), std::string::npos);
  test::KvcdRun dump = test::RunKvcd(Dir() + "db dump " + (folder.dir / kDatabaseFileName).string());
  // Delete leaves the record's bytes in the file with its ids zeroed, so the dump still shows it
  // with 00000000 and internal id 0.
  EXPECT_NE(dump.out.find(" 00000000 0 0 Singer / Other v2"), std::string::npos) << "kept as a dead record";
}

}  // namespace
}  // namespace kv::db
