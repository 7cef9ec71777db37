// kvcd db import and kvcd db export, run as a program.

#include <gtest/gtest.h>


#include "player/database/import_v1_reader.h"
#include "tests/database/db_fixture.h"
#include "tests/support/kvcd_runner.h"

namespace kv::db {
namespace {

class KvcdImportExport : public ::testing::Test {
 protected:
  // Points the session bus address at a socket path that does not exist, so kvcd runs started from
  // this process cannot reach a real session bus.
  void SetUp() override { ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvcd-test-bus", 1); }
  // Prefix for every run: the data folder option, ending in a space so the subcommand can follow
  // directly.
  std::string Dir() const { return "--data-dir " + folder.dir.str() + " "; }
  testing::DbFolder folder;
};

TEST_F(KvcdImportExport, ImportPrintsFormatAndCountsAndKeepsOrOverwrites) {
  // The stored disc has internal id 0x10, the same id as INI section [10], so Keep skips that
  // section.
  ASSERT_TRUE(testing::SaveDisc(*folder.db, 0, 0x10, "Stored title"));
  const auto ini = folder.dir / "cdplayer.ini";
  test::WriteFile(ini, "[10]\r\nartist=A\r\ntitle=From INI\r\nnumtracks=1\r\n[20]\r\nnumtracks=2\r\n");

  test::KvcdRun r = test::RunKvcd(Dir() + "db import " + ini.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Windows CD Player (compatible cdplayer.ini): 2 disc(s)\n"
            "1 disc(s) imported, 2 disc(s) in the database\n");
  // Reopened from disk, the stored title is still there: the section with the same id was not
  // taken.
  EXPECT_EQ(folder.Reopen().Index().ViewAt(0).Title, "Stored title");

  // Overwrite replaces the disc with id 0x10, so both sections are imported and stand in file
  // order.
  r = test::RunKvcd(Dir() + "db import --overwrite " + ini.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Windows CD Player (compatible cdplayer.ini): 2 disc(s)\n"
            "2 disc(s) imported, 2 disc(s) in the database\n");
  Database& db = folder.Reopen();
  ASSERT_EQ(db.Index().Count(), 2u);
  EXPECT_EQ(db.Index().ViewAt(0).Title, "From INI");
  // Section [20] has no title and gets the default.
  EXPECT_EQ(db.Index().ViewAt(1).Title, "<untitled>");
}

TEST_F(KvcdImportExport, ImportTellsHowManySectionsWereSkippedAndWhy) {
  const auto ini = folder.dir / "counts.ini";
  // numtracks values of -5 and 150 lie outside 1..99, so two of the three sections are skipped;
  // the run still succeeds with the third.
  test::WriteFile(ini, "[10]\r\nnumtracks=-5\r\n[20]\r\nnumtracks=150\r\n[30]\r\ntitle=Kept\r\nnumtracks=2\r\n");
  test::KvcdRun r = test::RunKvcd(Dir() + "db import " + ini.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "kvcd: 2 sections of the file were skipped: their track count (numtracks) is missing or not between "
                   "1 and 99.\n");
  EXPECT_EQ(r.out, "Windows CD Player (compatible cdplayer.ini): 1 disc(s)\n1 disc(s) imported, 1 disc(s) in the database\n");
  Database& db = folder.Reopen();
  ASSERT_EQ(db.Index().Count(), 1u);
  EXPECT_EQ(db.Index().ViewAt(0).Title, "Kept");

  // Nothing left: the user learns why nothing was found.
  test::WriteFile(ini, "[40]\r\nnumtracks=-1\r\n");
  r = test::RunKvcd(Dir() + "db import " + ini.string());
  // With every section skipped, the run fails with status 1, and the skip notice, now in the
  // singular, comes before the not-found message.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kvcd: 1 section of the file was skipped: its track count (numtracks) is missing or not between 1 "
                   "and 99.\nNo disc found or invalid file format.\n");
}

TEST_F(KvcdImportExport, ImportsAVersion1Database) {
  // Internal id 0x10 again, so the 1.0 record with that id is kept out and only Second is
  // imported.
  ASSERT_TRUE(testing::SaveDisc(*folder.db, 0, 0x10, "Stored title"));
  auto record = [](std::int32_t id, const char* title) {
    CDisqueObject d;
    d.InternalId = id;
    d.Title = title;
    d.Artist = "Old";
    d.Tracks.resize(2);
    d.Tracks[0].LengthSeconds = 100;
    d.Tracks[1].LengthSeconds = 20;
    return EncodeV1Record(d);
  };
  const auto dat = folder.dir / "KVCDPLAY.DAT";
  // A 1.0 file: its header, then two records made by EncodeV1Record.
  test::WriteFile(dat, V1Header() + record(0x10, "Same disc") + record(0x20, "Second"));
  test::KvcdRun r = test::RunKvcd(Dir() + "db import " + dat.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Corvane KV-CDPlayer 1.0: 2 disc(s)\n"
            "1 disc(s) imported, 2 disc(s) in the database\n");
  Database& db = folder.Reopen();
  ASSERT_EQ(db.Index().Count(), 2u);
  EXPECT_EQ(db.Index().ViewAt(0).Title, "Stored title");
  EXPECT_EQ(db.Index().ViewAt(1).Title, "Second");
  // A 1.0 record's disc length is the sum of its tracks' seconds, 100 + 20.
  EXPECT_EQ(db.Index().ViewAt(1).DiscLength, 120);
}

TEST_F(KvcdImportExport, NothingImportableOrNothingFound) {
  const auto junk = folder.dir / "notes.txt";
  // The same section syntax as an INI file, but under a .txt name: the run fails with status 1 and
  // leaves the database bytes unchanged.
  test::WriteFile(junk, "[10]\nnumtracks=1\n");
  const std::string before = folder.DatabaseBytes();
  test::KvcdRun r = test::RunKvcd(Dir() + "db import " + junk.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No disc found or invalid file format.\n");
  EXPECT_EQ(folder.DatabaseBytes(), before);

  ASSERT_TRUE(testing::SaveDisc(*folder.db, 1, 0, "Title", ""));  // no artist: never found
  // With no match, the export fails with status 1 and must not create the output file.
  r = test::RunKvcd(Dir() + "db export --format csv " + (folder.dir / "out.csv").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No match found.\n"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder.dir / "out.csv"));

  // Usage errors give status 2: a missing or extra path, an unknown option, an export without
  // --format, an unknown format and two paths.
  for (const char* bad : {"db import", "db import a b", "db import --keep x", "db export out.csv",
                          "db export --format xls out.csv", "db export --format csv a b"})
    EXPECT_EQ(test::RunKvcd(Dir() + bad).status, 2) << bad;
}

// A file of an importable type without a disc makes no database where there was none; into one
// that exists, Keep copies the database while the file is scanned and still finds nothing to do.
TEST_F(KvcdImportExport, AnEmptyFileOfAnImportableTypeChangesNothing) {
  const auto empty = folder.dir / "empty.ini";
  test::WriteFile(empty, "[10]\nnumtracks=0\n");
  test::ScratchDir fresh;
  // The data folder named here does not exist yet; the run must create neither it nor anything
  // else under fresh.
  test::KvcdRun r = test::RunKvcd("--data-dir " + (fresh / "kvcd").string() + " db import " + empty.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No disc found or invalid file format.\n"), std::string::npos) << r.err;
  EXPECT_TRUE(test::TreeBelow(fresh.path()).empty()) << "nothing made for a file without a disc";

  ASSERT_TRUE(testing::SaveDisc(*folder.db, 1, 0, "Kept", "Artist"));
  const std::string before = folder.DatabaseBytes();
  r = test::RunKvcd(Dir() + "db import " + empty.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No disc found or invalid file format.\n"), std::string::npos) << r.err;
  // Into an existing database the run fails the same way, keeps the same bytes and leaves no pack
  // file behind.
  EXPECT_TRUE(folder.DatabaseBytes() == before);
  EXPECT_FALSE(std::filesystem::exists(folder.db->PackPath()));
}

TEST_F(KvcdImportExport, ExportUsesTheCriteriaAndTheExportSettings) {
  CDisqueObject d;
  d.CddbId = 0x0A0B0C0D;
  d.InternalId = 0x1234;
  d.Artist = "Caf\xE9 Band";
  d.Title = "Songs";
  d.Year = "1999";
  d.DiscLength = 65;
  d.Tracks.resize(1);
  d.Tracks[0].Title = "Only";
  d.Tracks[0].LengthMin = 1;
  d.Tracks[0].LengthSec = 5;
  d.Tracks[0].LengthSeconds = 65;
  ASSERT_TRUE(folder.db->SaveToDatabase(d));
  ASSERT_TRUE(testing::SaveDisc(*folder.db, 7, 0, "Other", "Someone"));
  ASSERT_TRUE(folder.db->SaveIndex());
  // With no text delimiter and ';' as the separator, the fields in the expected line stand bare.
  ASSERT_EQ(test::RunKvcd("settings set misc ExportFieldDelimiter '<none>'").status, 0);
  ASSERT_EQ(test::RunKvcd("settings set misc ExportFieldSeparator ';'").status, 0);

  const auto out = folder.dir / "out.csv";
  // The criterion is typed in UTF-8 and matches the single-byte artist text.
  test::KvcdRun r = test::RunKvcd(Dir() + "db export --format csv --artist 'caf\xC3\xA9 B' --year 99 " + out.string());
  ASSERT_EQ(r.status, 0) << r.err;
  // Traced: the 65 s disc length as 1:05, the CDDB id 0x0A0B0C0D and internal id 0x1234 as eight
  // hex digits each, track count 1, then the track's title and length, with a CRLF at the end.
  EXPECT_EQ(test::ReadFile(out), "Caf\xE9 Band;Songs;;1999;;1:05;0A0B0C0D;00001234;1;Only;1:05\r\n");
}

TEST_F(KvcdImportExport, ExportRefusesTheDatabasesOwnFiles) {
  ASSERT_TRUE(testing::SaveDisc(*folder.db, 7, 0, "Title", "Artist"));
  ASSERT_TRUE(folder.db->SaveIndex());
  const std::string database = folder.DatabaseBytes();
  const std::string index = test::ReadFile(folder.db->IndexPath());
  const auto dir = folder.dir.path();
  // A hard link is the database file under another name, so the refusal has to go by the file
  // itself, not by its path; the same holds for the symlink and the sub/.. path.
  std::filesystem::create_hard_link(folder.db->DatabasePath(), dir / "hard-link.csv");
  std::filesystem::create_symlink(folder.db->IndexPath(), dir / "sym-link.csv");
  std::filesystem::create_directory(dir / "sub");
  const std::vector<std::filesystem::path> outs = {
      folder.db->DatabasePath(), folder.db->IndexPath(), folder.db->PackPath(),
      dir / "hard-link.csv",     dir / "sym-link.csv",   dir / "sub" / ".." / kDatabaseFileName};
  for (const auto& out : outs) {
    for (const char* format : {"csv", "dbd"}) {
      const test::KvcdRun r = test::RunKvcd(Dir() + "db export --format " + format + " " + out.string());
      EXPECT_EQ(r.status, 1) << out << " " << format;
      EXPECT_NE(r.err.find("it is a file of the database itself"), std::string::npos) << out << ": " << r.err;
    }
  }
  // The refused exports leave the database and index bytes as they were and create no pack file.
  EXPECT_EQ(folder.DatabaseBytes(), database);
  EXPECT_EQ(test::ReadFile(folder.db->IndexPath()), index);
  EXPECT_FALSE(std::filesystem::exists(folder.db->PackPath()));
  // Another file of the folder is fine.
  EXPECT_EQ(test::RunKvcd(Dir() + "db export --format csv " + (dir / "export.csv").string()).status, 0);
}

}  // namespace
}  // namespace kv::db
