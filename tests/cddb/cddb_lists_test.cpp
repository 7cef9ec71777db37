/*
 * Tests how the CDDB site and category lists are loaded, saved, parsed and refreshed from a
 * server. LoadSites and LoadCategories fall back to the defaults when a file is missing or
 * unreadable. SaveSites and SaveCategories write byte-exact archives that the loaders read back.
 * ParseSiteLine turns one server line into a site. UpdateSites and UpdateCategories fetch through
 * a local gateway, replace the list passed in when the answer is a list, and report through a
 * ListUpdate value and an optional saved flag.
 */
#include "player/cddb/cddb_lists.h"

#include <gtest/gtest.h>

#include "tests/cddb/cddb_test_util.h"

namespace kv::cddb {
namespace {

using test::CddbGateway;

// Builds the archive form of a string: one length byte, then the bytes. Only strings shorter than
// 256 bytes fit that byte, which covers every string used here.
std::string Text(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

// Builds the four little-endian bytes of a 32-bit value, low byte first, so 80 gives 0x50 followed
// by three zero bytes.
std::string Int32(std::int32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return out;
}

// Each case must give exactly one default site and the eleven default categories, whether the file
// is absent, holds zero items, ends partway through an item or names a different class.
TEST(CddbListsTest, MissingEmptyOrDamagedFilesGiveTheDefaults) {
  test::ScratchDir dir;
  const auto sites = dir / "Sites.sav";
  const auto categories = dir / "Categories.sav";
  struct Case {
    const char* name;
    std::string sitesBytes;       // empty: no file
    std::string categoriesBytes;
  } cases[] = {
      {"missing", "", ""},
      {"empty arrays", std::string("\0\0", 2), std::string("\0\0", 2)},
      {"cut short", std::string("\x02\0\xff\xff\x04\0\x0b\0CSite", 13), std::string("\x03\0\x04rock\x04", 8)},
      {"wrong class", std::string("\x01\0\xff\xff\x02\0\x0c\0CTrackObject", 18), std::string("\xff\xff\xff\xff\xff\x7f", 6)},
  };
  for (const auto& c : cases) {
    // Both files are removed before each case so a file written by one case cannot feed the next;
    // the "missing" case depends on this.
    std::filesystem::remove(sites);
    std::filesystem::remove(categories);
    // An empty byte string means no file is written, so zero-item archives need their explicit
    // two-byte strings.
    if (!c.sitesBytes.empty()) test::WriteFile(sites, c.sitesBytes);
    if (!c.categoriesBytes.empty()) test::WriteFile(categories, c.categoriesBytes);
    const SiteList loaded = LoadSites(sites);
    ASSERT_EQ(loaded.size(), 1u) << c.name;
    EXPECT_EQ(loaded[0].Host, "gnudb.gnudb.org");
    EXPECT_EQ(loaded[0].Port, 80);
    EXPECT_EQ(loaded[0].Description, "Main CDDB Site");
    EXPECT_TRUE(loaded[0].Latitude.empty() && loaded[0].Longitude.empty());
    EXPECT_EQ(LoadCategories(categories), DefaultCategories()) << c.name;
  }
  // The default category list is checked by its size and its first and last names rather than in
  // full.
  EXPECT_EQ(DefaultCategories().size(), 11u);
  EXPECT_EQ(DefaultCategories().front(), "blues");
  EXPECT_EQ(DefaultCategories().back(), "soundtrack");
}

TEST(CddbListsTest, FilesAreByteExactArchives) {
  test::ScratchDir dir;
  ASSERT_TRUE(SaveSites(dir / "Sites.sav", DefaultSites()));
  // Expected layout of the default site: an eight-byte head holding a count of one and the class
  // name's length (11), the class name, then host, port, two empty coordinate strings and
  // description, in that order.
  EXPECT_EQ(test::ReadFile(dir / "Sites.sav"), std::string("\x01\x00\xff\xff\x04\x00\x0b\x00", 8) + "CSiteObject" +
                                                   Text("gnudb.gnudb.org") + Int32(80) + Text("") + Text("") +
                                                   Text("Main CDDB Site"));
  ASSERT_TRUE(SaveCategories(dir / "Categories.sav", {"rock", "jazz"}));
  // A category archive is just a 16-bit count of two followed by the strings, with no class name.
  EXPECT_EQ(test::ReadFile(dir / "Categories.sav"), std::string("\x02\x00", 2) + Text("rock") + Text("jazz"));

  // 300 sites: a 16-bit count, the class written once, every later site tagged 0x8001.
  SiteList many;
  // Arguments run host, port, latitude, longitude, description, so site i gets host "h" + i and
  // port i.
  for (int i = 0; i < 300; ++i) many.emplace_back("h" + std::to_string(i), i, "N1", "E2", "d");
  ASSERT_TRUE(SaveSites(dir / "Sites.sav", many));
  const std::string bytes = test::ReadFile(dir / "Sites.sav");
  // 300 is 0x012C, so the count is stored low byte first as 0x2C 0x01.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x2c\x01\xff\xff", 4));
  std::size_t tags = 0;
  // Counts every occurrence of the bytes 0x01 0x80, stepping one byte past each hit. The 299
  // expected are the tags of sites 2 to 300.
  for (std::size_t at = 0; (at = bytes.find(std::string("\x01\x80", 2), at)) != std::string::npos; ++at) ++tags;
  EXPECT_EQ(tags, 299u);
  // The search starts at offset 20 to skip the one class name near the head, which ends at offset
  // 18 (8 head bytes plus 11 characters), so any later copy fails the test.
  EXPECT_EQ(bytes.find("CSiteObject", 20), std::string::npos);
  const SiteList back = LoadSites(dir / "Sites.sav");
  ASSERT_EQ(back.size(), 300u);
  EXPECT_EQ(back[299].Host, "h299");
  EXPECT_EQ(back[299].Port, 299);
}

// A line is split on single spaces into host, port, latitude and longitude, and the rest of the
// line is the description with its spaces kept. A port that is not a number becomes 0. Missing
// fields stay empty. Two spaces in a row leave the latitude empty, so E2 becomes the longitude.
TEST(CddbListsTest, SiteLines) {
  struct Case {
    const char* line;
    const char* host;
    int port;
    const char* latitude;
    const char* longitude;
    const char* description;
  } cases[] = {
      {"us.freedb.org 8880 N037.21 W121.55 San Jose, CA USA", "us.freedb.org", 8880, "N037.21", "W121.55",
       "San Jose, CA USA"},
      {"lonely.example.org", "lonely.example.org", 0, "", "", ""},
      {"h 80", "h", 80, "", "", ""},
      {"h x80 N1 E2", "h", 0, "N1", "E2", ""},
      {"h 80  E2 d", "h", 80, "", "E2", "d"},
  };
  for (const auto& c : cases) {
    const db::CSiteObject s = ParseSiteLine(c.line);
    EXPECT_EQ(s.Host, c.host) << c.line;
    EXPECT_EQ(s.Port, c.port) << c.line;
    EXPECT_EQ(s.Latitude, c.latitude) << c.line;
    EXPECT_EQ(s.Longitude, c.longitude) << c.line;
    EXPECT_EQ(s.Description, c.description) << c.line;
  }
}

TEST(CddbListsTest, UpdatesFromTheServer) {
  test::ScratchDir dir;
  CddbGateway gateway;
  // Four lines of sites.txt give four sites. The third line has only a host, so that site gets
  // port 0 and empty other fields.
  test::WriteFile(gateway.Entries() / "sites.txt",
                  "gnudb.gnudb.org 80 N000.00 W000.00 Main site\nus.example.org 8880 N037.21 W121.55 San Jose, CA USA\n"
                  "bare.example.org\neu.example.org 80 N048.51 E002.21 Paris\n");
  std::string categories;
  for (const char* c : {"blues", "classical", "country", "data", "folk", "jazz", "misc", "newage", "reggae", "rock",
                        "soundtrack"})
    categories += std::string(c) + "\n";
  // "zydeco" is put before the eleven defaults, so the refreshed list has twelve names starting
  // with zydeco. This shows the answer replaces the list rather than being merged into the sorted
  // defaults.
  test::WriteFile(gateway.Entries() / "categories.txt", "zydeco\n" + categories);
  ASSERT_TRUE(gateway.Start());
  const auto http = test::ThroughGateway(gateway).http;

  SiteList sites = DefaultSites();
  bool saved = false;
  // The site list is refreshed first, so the category request is the second one recorded and is
  // checked by index 1 below.
  EXPECT_EQ(UpdateSites(http, "gnudb.gnudb.org", sites, dir / "Sites.sav", &saved), ListUpdate::Replaced);
  EXPECT_TRUE(saved);
  ASSERT_EQ(sites.size(), 4u);
  EXPECT_EQ(sites[1].Description, "San Jose, CA USA");
  EXPECT_EQ(sites[2].Host, "bare.example.org");
  EXPECT_EQ(sites[2].Port, 0);
  EXPECT_EQ(LoadSites(dir / "Sites.sav").size(), 4u);

  CategoryList list = DefaultCategories();
  EXPECT_EQ(UpdateCategories(http, "gnudb.gnudb.org", list, dir / "Categories.sav", &saved), ListUpdate::Replaced);
  EXPECT_TRUE(saved);
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front(), "zydeco");
  EXPECT_EQ(LoadCategories(dir / "Categories.sav"), list);
  // The lscat command is followed by '+' before the hello parameter, as in the other CDDB
  // requests.
  EXPECT_NE(gateway.Requests()[1].find("?cmd=cddb+lscat+&hello="), std::string::npos);
}

TEST(CddbListsTest, OneLineAnswersAndUnreachableServersKeepTheLists) {
  test::ScratchDir dir;
  CddbGateway gateway;
  // The html-error fault makes the gateway answer with an HTML page, so neither answer is a list.
  ASSERT_TRUE(gateway.Start({"html-error"}));
  SiteList sites = {db::CSiteObject("mine.example.org", 80, "", "", "Mine")};
  CategoryList categories = {"rock"};
  const auto http = test::ThroughGateway(gateway).http;
  // An answer that is not a list returns Unchanged and leaves the list as it was.
  EXPECT_EQ(UpdateSites(http, "h", sites, dir / "Sites.sav"), ListUpdate::Unchanged);
  EXPECT_EQ(UpdateCategories(http, "h", categories, dir / "Categories.sav"), ListUpdate::Unchanged);
  ASSERT_EQ(sites.size(), 1u);
  // The site file is written even though nothing changed, and the loaded host proves it holds the
  // caller's list.
  EXPECT_EQ(LoadSites(dir / "Sites.sav")[0].Host, "mine.example.org") << "saved even when unchanged";
  EXPECT_EQ(LoadCategories(dir / "Categories.sav"), categories);

  net::HttpOptions nowhere;
  // The proxy points at a closed local port, so each update fails to connect.
  nowhere.proxy = {true, "127.0.0.1", test::ClosedPort()};
  std::filesystem::remove(dir / "Sites.sav");
  std::filesystem::remove(dir / "Categories.sav");
  // saved starts as true so the false expected after UpdateCategories shows that call wrote the
  // flag itself.
  bool saved = true;
  EXPECT_EQ(UpdateSites(nowhere, "h", sites, dir / "Sites.sav", &saved), ListUpdate::ConnectFailed);
  // On a failed connection UpdateSites still saves its list and sets the flag. UpdateCategories
  // leaves no file and clears the flag.
  EXPECT_TRUE(saved) << "the site list is saved in every case";
  EXPECT_EQ(UpdateCategories(nowhere, "h", categories, dir / "Categories.sav", &saved), ListUpdate::ConnectFailed);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(std::filesystem::exists(dir / "Sites.sav"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Categories.sav"));
  EXPECT_EQ(sites[0].Host, "mine.example.org");
  EXPECT_EQ(UnableToConnectMessage("gnudb.gnudb.org"),
            "Unable to connect the CDDB server (gnudb.gnudb.org). Please verify your settings and try again.");
}

TEST(CddbListsTest, FilesLiveInTheDataFolder) {
  test::ScratchDir dir;
  ::setenv("KVCD_DATA_DIR", dir.str().c_str(), 1);
  // The last argument 1 lets setenv overwrite any earlier KVCD_DATA_DIR. The variable stays set
  // for the rest of the test process.
  EXPECT_EQ(SitesFile(), dir / "Sites.sav");
  EXPECT_EQ(CategoriesFile(), dir / "Categories.sav");
}

}  // namespace
}  // namespace kv::cddb
