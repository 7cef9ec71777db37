// kvcd cddb ..., run as a program in the test's own HOME and XDG folders, with the settings store
// pointing its proxy at our gateway.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/cddb/cddb_test_util.h"
#include "tests/support/kvcd_runner.h"

namespace kv::cddb {
namespace {

// A track count, then 15 offsets and the lead-out in frames. Its CDDB id ends in 0dd30f: 265575 /
// 75 − 150 / 75 = 3539 s, which is 0x0dd3, and 15 tracks is 0x0f. The reggae fixture's id d50dd30f
// matches this.
const char* kRealToc =
    "toc:15,150,21052,43715,58057,71430,92865,117600,131987,150625,163292,181490,195685,210197,233230,249257,265575";

class KvcdCddbTest : public ::testing::Test {
 protected:
  // The kvcd runs inherit this environment, so any session-bus connection they try goes to a path
  // that does not exist.
  void SetUp() override {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvcd-test-bus", 1);
    // The entry that kRealToc's query finds.
    gateway.AddFixture("reggae", "d50dd30f", "xmcd/netcddb_CDDB_record.xmcd");
    // Two close matches for the two-track disc.
    gateway.AddEntry("blues", "aaaa0002", test::Entry({150, 14000}, 398, "DTITLE=Blue / One\nTTITLE0=b0\n"));
    // Its title byte 0xE9 is printed back as the UTF-8 pair C3 A9 in
    // ChooseAmongCloseMatchesAndNoMatch.
    gateway.AddEntry("jazz", "bbbb0002",
                     test::Entry({150, 14300}, 401, "DTITLE=Jazz / Two\nTTITLE0=j\xe9\nTTITLE1=j1\n"));
    // The list the gateway serves to the sites command.
    test::WriteFile(gateway.Entries() / "sites.txt", "one.example.org 80 N1 E2 First\ntwo.example.org 8880 N3 W4 Second\n");
    ASSERT_TRUE(gateway.Start()) << gateway.Log();
    // The section is double-quoted because it holds a space. The proxy points at the gateway, so
    // the host cddb.test needs no real name.
    for (const std::string& set : std::vector<std::string>{
             "\"Internet Access*\" UseProxy 1", "\"Internet Access*\" ProxyAddress 127.0.0.1",
          "\"Internet Access*\" ProxyPort " + std::to_string(gateway.Port()), "prefs CddbSite cddb.test",
          "prefs Email me@example.org"})
      ASSERT_EQ(test::RunKvcd("settings set " + set).status, 0) << set;
  }
  // Option text prepended to each cddb run so its database goes to this test's scratch folder. The
  // settings and db dump runs take none.
  std::string DataDir() const { return "--data-dir " + data.str(); }

  test::CddbGateway gateway;
  test::ScratchDir data;
};

TEST_F(KvcdCddbTest, QueryPrintsResultAndTitles) {
  const test::KvcdRun r = test::RunKvcd(DataDir() + " cddb query " + kRealToc);
  EXPECT_EQ(r.status, 0) << gateway.Log();
  // Only the output up to the track titled Shame is compared.
  EXPECT_EQ(r.out.substr(0, r.out.find("Shame")),
            "Success\nVarious / Ska Island\nKing of Kings\nMagic Star\nCan't You See\nThe Stage\nCrazy Bald Heads\n"
            "Honky tonk Parts 1 & 2\nBarefootin\nPenny Reel\nStop That Train\nTake Five\nRudy Girl\n");
  ASSERT_FALSE(gateway.Requests().empty());
  EXPECT_NE(gateway.Requests()[0].find("GET http://cddb.test/~cddb/cddb.cgi?cmd=cddb+query+D50DD30F+15+150+"),
            std::string::npos);
  EXPECT_NE(gateway.Requests()[0].find("&hello=me+example.org+kv-cdplayer+2.1&proto=1 HTTP/1.0\r\n\r\n\n"),
            std::string::npos);

  // The new disc was stored as read, then again with its titles.
  const test::KvcdRun dump = test::RunKvcd("db dump " + (data / "KVCDPlay.dbd").string());
  ASSERT_EQ(dump.status, 0);
  std::vector<std::string> records;
  // Splits the dump at each newline; any text after the last newline would be dropped.
  for (std::size_t at = 0, end; (end = dump.out.find('\n', at)) != std::string::npos; at = end + 1)
    records.push_back(dump.out.substr(at, end - at));
  ASSERT_EQ(records.size(), 2u) << dump.out;
  EXPECT_NE(records[0].find(" D50DD30F "), std::string::npos);
  auto endsWith = [](const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  // A record ends with its track count, then the artist and title joined by " / "; in the first
  // record both are empty.
  EXPECT_TRUE(endsWith(records[0], " 15  / ")) << records[0];
  EXPECT_TRUE(endsWith(records[1], " 15 Various / Ska Island")) << records[1];
}

// The saves of a query count towards the automatic pack, as every writer's do.
TEST_F(KvcdCddbTest, AQueryCountsTowardsTheAutomaticPack) {
  // 98 plus the two saves of one query reaches 100, the count at which the file is packed.
  ASSERT_EQ(test::RunKvcd("settings set misc DatabaseAppendCount 98").status, 0);
  const test::KvcdRun r = test::RunKvcd(DataDir() + " cddb query " + kRealToc);
  ASSERT_EQ(r.status, 0) << r.err;
  // Stored as read (the 99th append), then with its titles (the 100th): packed to the one record.
  EXPECT_NE(r.err.find("kvcd: the database was packed automatically (1 discs)\n"), std::string::npos) << r.err;
  EXPECT_NE(test::RunKvcd("settings").out.find("misc\\DatabaseAppendCount=0\n"), std::string::npos);
  const test::KvcdRun dump = test::RunKvcd("db dump " + (data / "KVCDPlay.dbd").string());
  ASSERT_EQ(dump.status, 0);
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 1) << dump.out;
  EXPECT_NE(dump.out.find(" D50DD30F "), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("Various / Ska Island"), std::string::npos) << dump.out;
}

TEST_F(KvcdCddbTest, ChooseAmongCloseMatchesAndNoMatch) {
  // Both entries are close matches for this two-track disc, and --choose 2 takes the second one,
  // the jazz entry.
  const test::KvcdRun second = test::RunKvcd(DataDir() + " cddb query toc:2,150,14287,30150 --choose 2");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, "Success\nJazz / Two\nj\xc3\xa9\nj1\n");
  // Asking for a third choice when there are only two matches cancels the lookup with status 1.
  const test::KvcdRun beyond = test::RunKvcd(DataDir() + " cddb query toc:2,150,14287,30150 --choose 3");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.out, "Cancelled\n");
  // No entry fits this three-track disc.
  const test::KvcdRun none = test::RunKvcd(DataDir() + " cddb query toc:3,150,10000,20000,40000");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "NoMatch\n");
  // Stored: the two-track disc as read, then with its titles; the three-track disc as read.
  const test::KvcdRun dump = test::RunKvcd("db dump " + (data / "KVCDPlay.dbd").string());
  EXPECT_NE(dump.out.find(" 2 Jazz / Two\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find(" 3  / \n"), std::string::npos) << dump.out;
  // A choice that is not a number and a TOC without its toc: prefix are both usage errors with
  // status 2.
  EXPECT_EQ(test::RunKvcd(DataDir() + " cddb query toc:2,150,14287,30150 --choose x").status, 2);
  EXPECT_EQ(test::RunKvcd(DataDir() + " cddb query 150,14287").status, 2);
}

TEST_F(KvcdCddbTest, LineBreaksInTitlesPrintAsEscapes) {
  // An escaped \n stays as the two characters backslash and n in the output, so each title still
  // takes one line, even a title made only of the escape.
  gateway.AddEntry("misc", "cccc0004",
                   test::Entry({150, 10000, 20000, 30000}, 600,
                               "DTITLE=Big\\nBand / Live\\nTonight\nTTITLE0=First\\nPart\nTTITLE1=Second\nTTITLE2=\\n\n"
                               "TTITLE3=Last\n"));
  const test::KvcdRun r = test::RunKvcd(DataDir() + " cddb query toc:4,150,10000,20000,30000,45000");
  EXPECT_EQ(r.status, 0) << gateway.Log();
  // One line for the disc and one for each track, the breaks shown as the entry wrote them.
  EXPECT_EQ(r.out, "Success\nBig\\nBand / Live\\nTonight\nFirst\\nPart\nSecond\n\\n\nLast\n");
}

TEST_F(KvcdCddbTest, QueryOfADiscImage) {
  const auto image = test::BinaryDir() / "share/demo/demo.cue";
  ASSERT_TRUE(std::filesystem::exists(image)) << "the demo_disc target makes " << image;
  // Its id and offsets as kvcd discid reads them: "ID N OFFSETS... SECONDS".
  const test::KvcdRun id = test::RunKvcd("discid " + image.string());
  ASSERT_EQ(id.status, 0);
  std::vector<int> numbers;
  const std::string first = id.out.substr(0, id.out.find('\n'));
  const std::string discId = first.substr(0, first.find(' '));
  // Reads the numbers after the id. The first is the track count and the last is the seconds, so
  // the numbers in between are the offsets.
  for (std::size_t at = discId.size() + 1; at < first.size();) {
    const std::size_t end = std::min(first.find(' ', at), first.size());
    numbers.push_back(std::stoi(first.substr(at, end - at)));
    at = end + 1;
  }
  ASSERT_GE(numbers.size(), 3u);
  const std::vector<int> offsets(numbers.begin() + 1, numbers.end() - 1);
  std::string lower = discId;
  // Gateway entries are named by the lower-case id, the same form IdText writes.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  gateway.AddEntry("misc", lower, test::Entry(offsets, numbers.back(), "DTITLE=Demo / Disc\nTTITLE0=Opening\n"));

  const test::KvcdRun r = test::RunKvcd(DataDir() + " cddb query " + image.string());
  EXPECT_EQ(r.status, 0);
  // Compares the output up to and including Opening and its newline, which is 8 characters from
  // where Opening starts.
  EXPECT_EQ(r.out.substr(0, r.out.find("Opening") + 8), "Success\nDemo / Disc\nOpening\n");
  // A missing image is a usage error with status 2.
  EXPECT_EQ(test::RunKvcd(DataDir() + " cddb query " + (data / "missing.cue").string()).status, 2);
}

TEST_F(KvcdCddbTest, ListsAreUpdatedSavedAndPrinted) {
  const test::KvcdRun sites = test::RunKvcd(DataDir() + " cddb sites");
  EXPECT_EQ(sites.status, 0);
  EXPECT_EQ(sites.out, "one.example.org 80 N1 E2 First\ntwo.example.org 8880 N3 W4 Second\n");
  EXPECT_TRUE(std::filesystem::exists(data / "Sites.sav"));
  // The sites request goes to gnudb.gnudb.org through the proxy, not to the CddbSite setting.
  EXPECT_NE(gateway.Requests().back().find("GET http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=sites+&hello="),
            std::string::npos);
  const test::KvcdRun categories = test::RunKvcd(DataDir() + " cddb lscat");
  EXPECT_EQ(categories.status, 0);
  // The three categories that were given entries in SetUp.
  EXPECT_EQ(categories.out, "blues\njazz\nreggae\n");
  EXPECT_TRUE(std::filesystem::exists(data / "Categories.sav"));
}

TEST_F(KvcdCddbTest, MotdPrintsTheRawAnswer) {
  const test::KvcdRun r = test::RunKvcd(DataDir() + " cddb motd cddb.test");
  EXPECT_EQ(r.status, 0);
  // stdout is the server's answer alone; the connecting notes are on stderr.
  EXPECT_EQ(r.out.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Welcome to the test gateway.\r\n.\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Connect"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Connecting to CDDB server 'cddb.test'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Connected\r\n"), std::string::npos) << r.err;
}

TEST_F(KvcdCddbTest, FailedQueriesSayWhyOnStderr) {
  const test::KvcdRun none = test::RunKvcd(DataDir() + " cddb query toc:3,150,10000,20000,40000");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "NoMatch\n");
  EXPECT_EQ(none.err, "kvcd: no match: the server answered \"202 No match found\"\n");
  const test::KvcdRun beyond = test::RunKvcd(DataDir() + " cddb query toc:2,150,14287,30150 --choose 3");
  EXPECT_EQ(beyond.err, "kvcd: no match was chosen\n");
  // A port where nothing listens, so the proxy connection is refused.
  const int closed = test::ClosedPort();
  ASSERT_EQ(test::RunKvcd("settings set \"Internet Access*\" ProxyPort " + std::to_string(closed)).status, 0);
  const test::KvcdRun refused = test::RunKvcd(DataDir() + " cddb query " + std::string(kRealToc));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "Failed\n");
  EXPECT_EQ(refused.err,
            "kvcd: the query failed: cannot connect to 127.0.0.1:" + std::to_string(closed) + ": connection refused\n");
}

// Each cddb command that needs the server exits with status 1 when the proxy refuses the
// connection.
TEST_F(KvcdCddbTest, UnreachableServer) {
  ASSERT_EQ(test::RunKvcd("settings set \"Internet Access*\" ProxyPort " + std::to_string(test::ClosedPort())).status, 0);
  EXPECT_EQ(test::RunKvcd(DataDir() + " cddb query " + std::string(kRealToc)).out, "Failed\n");
  EXPECT_EQ(test::RunKvcd(DataDir() + " cddb sites").status, 1);
  EXPECT_EQ(test::RunKvcd(DataDir() + " cddb lscat").status, 1);
  EXPECT_EQ(test::RunKvcd(DataDir() + " cddb motd cddb.test").status, 1);
}

}  // namespace
}  // namespace kv::cddb
