// kvcd cddb batch and kvcd cddb submit, run as a program on a database made by the library, with
// our gateway script as the HTTP proxy and aiosmtpd on port 25 (as root) receiving the submission.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "player/database/database.h"
#include "tests/cddb/cddb_test_util.h"
#include "tests/support/kvcd_runner.h"
#include "tests/net/python_servers.h"

namespace kv::cddb {
namespace {

// The database folder used both by the library's Database here and by the kvcd runs.
std::filesystem::path DataDir() { return std::getenv("KVCD_DATA_DIR"); }

// Stores a disc as the drive would read it and returns its CDDB id. An empty artist leaves it
// untitled, the kind of disc the batch looks up. For {150, 14287} with lead-out 30150, the length
// is 30150 / 75 = 402 s, the seconds the gateway entries give.
std::int32_t StoreDisc(std::vector<std::int32_t> offsets, std::int32_t leadOut, const std::string& artist,
                       const std::string& category) {
  db::Database database(DataDir());
  EXPECT_TRUE(database.Open());
  db::CDisqueObject disc;
  disc.SaveWhenModified = 0;
  test::FillDisc(disc, std::move(offsets), leadOut);
  if (!artist.empty()) {
    disc.Artist = artist;
    disc.Title = "A Title";
    disc.Tracks[0].Title = "First";
  }
  disc.Category = category;
  EXPECT_TRUE(database.SaveToDatabase(disc));
  database.SaveIndex();
  return disc.CddbId;
}

// Section and value are single-quoted for the shell, since a section such as Internet Access*
// holds a space and a star.
void Set(const std::string& section, const std::string& name, const std::string& value) {
  const auto r = test::RunKvcd("settings set '" + section + "' " + name + " '" + value + "'");
  ASSERT_EQ(r.status, 0) << name << r.err;
}

// Lookups go to "cddb.test" through the gateway as the HTTP proxy.
void LookUpThrough(const test::CddbGateway& gateway) {
  Set("Internet Access*", "UseProxy", "1");
  Set("Internet Access*", "ProxyAddress", "127.0.0.1");
  Set("Internet Access*", "ProxyPort", std::to_string(gateway.Port()));
  Set("prefs", "CddbSite", "cddb.test");
}

TEST(KvcdBatchTest, PrintsTheResultLines) {
  // Three untitled discs, and only the first has an entry on the gateway, so one is updated and
  // two are not found.
  const std::int32_t found = StoreDisc({150, 14287}, 30150, "", "");
  StoreDisc({150, 20000, 40000}, 60000, "", "");
  StoreDisc({150, 11000, 20000, 30000}, 50000, "", "");
  test::CddbGateway gateway;
  gateway.AddEntry("rock", test::IdText(found), test::Entry({150, 14287}, 402, "DTITLE=Band / Record\nTTITLE0=A\n"));
  ASSERT_TRUE(gateway.Start());
  LookUpThrough(gateway);

  auto r = test::RunKvcd("cddb batch");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Batch CDDB Query successfully completed.\n1 Disc(s) updated, 2 not found.\n");
  // The found disc is no longer blank: a second run has two discs left.
  r = test::RunKvcd("cddb batch");
  EXPECT_EQ(r.out, "Batch CDDB Query successfully completed.\n0 Disc(s) updated, 2 not found.\n");

  // A proxy port where nothing listens turns the run into an error with exit status 1. An extra
  // argument is a usage error with status 2.
  Set("Internet Access*", "ProxyPort", std::to_string(test::ClosedPort()));
  r = test::RunKvcd("cddb batch");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("Error While Performing Batch CDDB Query (see below)\n", 0), 0u) << r.out;
  EXPECT_EQ(test::RunKvcd("cddb batch extra").status, 2);
}

// A disc the batch finds is saved from its worker; the pack that save asks for runs once the
// batch has ended.
TEST(KvcdBatchTest, ItsSavesCountTowardsTheAutomaticPack) {
  const std::int32_t found = StoreDisc({150, 14287}, 30150, "", "");
  test::CddbGateway gateway;
  gateway.AddEntry("rock", test::IdText(found), test::Entry({150, 14287}, 402, "DTITLE=Band / Record\nTTITLE0=A\n"));
  ASSERT_TRUE(gateway.Start());
  LookUpThrough(gateway);
  // With 99 appends already counted, the batch's one save is the 100th, which packs the file down
  // to its single record and resets the count to 0.
  Set("misc", "DatabaseAppendCount", "99");

  const auto r = test::RunKvcd("cddb batch");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Batch CDDB Query successfully completed.\n1 Disc(s) updated, 0 not found.\n");
  EXPECT_EQ(r.err, "kvcd: the database was packed automatically (1 discs)\n");
  EXPECT_NE(test::RunKvcd("settings").out.find("misc\\DatabaseAppendCount=0\n"), std::string::npos);
  const auto dump = test::RunKvcd("db dump " + (DataDir() / "KVCDPlay.dbd").string());
  // db dump prints one line per record, so one newline means one record.
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 1) << dump.out;
  EXPECT_NE(dump.out.find("Band / Record"), std::string::npos) << dump.out;
}

TEST(KvcdSubmitTest, SendsTheEntryAndRaisesTheRevision) {
  if (::geteuid() != 0) GTEST_SKIP() << "binds port 25: root only";
  // A titled disc that can be sent, and an untitled one whose submission must be refused.
  const std::int32_t id = StoreDisc({150, 14287}, 30150, "Some Artist", "Rock");
  const std::int32_t untitled = StoreDisc({150, 20000, 40000}, 60000, "", "rock");
  test::SmtpSink sink(25);
  ASSERT_TRUE(sink.Start()) << sink.Log();
  const std::string idText = test::IdText(id);

  // Before SmtpHost and Email are set, the submission lacks its parameters and fails.
  auto r = test::RunKvcd("cddb submit " + idText);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Incorrect or missing CDDB submission parameters"), std::string::npos) << r.err;

  Set("prefs", "SmtpHost", "127.0.0.1");
  Set("prefs", "Email", "me@example.org");
  r = test::RunKvcd("cddb submit " + test::IdText(untitled));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The DISC TITLE field is blank."), std::string::npos) << r.err;

  // A successful send raises the revision to 1, both in the mail's xmcd text and in the stored
  // disc.
  r = test::RunKvcd("cddb submit " + idText);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "Title: A Title\nArtist: Some Artist\nCategory: Rock\nDisc " + idText +
                       " submitted to gnudb-submit@gnudb.org (revision 1).\n");
  const auto mails = sink.Mails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].find("\r\nSubject: cddb Rock " + idText + "\r\n"), std::string::npos);
  EXPECT_NE(mails[0].find("\r\n# Revision: 1\r\n"), std::string::npos);

  db::Database database(DataDir());
  ASSERT_TRUE(database.Open());
  db::CDisqueObject stored;
  stored.SaveWhenModified = 0;
  stored.CddbId = id;
  ASSERT_TRUE(database.LoadFromDatabase(stored));
  EXPECT_EQ(stored.Revision, 1);

  // An all-zero id and a nine-digit one are rejected as arguments (status 2). A well-formed id
  // that matches neither stored disc fails the run (status 1).
  EXPECT_EQ(test::RunKvcd("cddb submit 00000000").status, 2);
  EXPECT_EQ(test::RunKvcd("cddb submit 123456789").status, 2);
  EXPECT_EQ(test::RunKvcd("cddb submit 0badc0de").status, 1);
}

}  // namespace
}  // namespace kv::cddb
