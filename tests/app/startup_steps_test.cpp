// The steps of the start after the main window: the older version's import, the notices, the tips.

#include "player/app/startup_steps.h"

#include <gtest/gtest.h>

#include <set>

#include "player/database/database_file.h"
#include "player/database/disque_object.h"
#include "player/database/import_types.h"
#include "platform/string_table.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"

namespace kv::app {
namespace {

using test::FakePrompter;

// Fixture for the older-version import: a scratch folder holding the new database, with the older
// file beside it, plus in-memory settings and a prompter whose answer each test sets. Declaration
// order matters here: dir and the session are built before the database that takes them, and the
// database is opened in the constructor body, after every member exists.
struct OlderImportTest : ::testing::Test {
  // The database folder "<dir>/kvcd"; the older version's beside it in "<dir>/KV-CDPlayer21".
  OlderImportTest() { EXPECT_TRUE(database.Open()); }
  // Creates the older folder first, since the file's parent does not exist in a fresh scratch
  // folder.
  void WriteOlder(const std::string& bytes) {
    std::filesystem::create_directories(dir / "KV-CDPlayer21");
    test::WriteFile(dir / "KV-CDPlayer21" / "KVCDPlay.dbd", bytes);
  }
  // Reads the flag straight from the stored registry values rather than from the session, so a
  // test can tell whether it was written at once. "none" means the value is absent.
  std::string StoredFlag() {
    const std::optional<std::uint32_t> value = memory.registry.ReadDword(
        platform::Hive::CurrentUser, "Software\\Corvane\\KV-CDPlayer 2.5\\misc", "AutoImportV21");
    return value ? std::to_string(*value) : "none";
  }
  test::ScratchDir dir;
  testing::MemorySettings memory;
  std::unique_ptr<SettingsSession> session = memory.Open();
  FakePrompter prompter;
  PlayerDatabase database{*session, prompter, {}, dir / "kvcd"};
  ImportAtOnce atOnce{db::ImportMode::Keep};
};

TEST_F(OlderImportTest, YesImportsTheOlderDiscsAndIsNotAskedAgain) {
  db::CDisqueObject older;
  older.CddbId = 0x1234;
  older.Title = "From 2.1";
  older.Artist = "Somebody";
  WriteOlder(db::DatabaseHeader() + db::EncodeDiscRecord(older));
  prompter.answer = true;
  // True means the question was asked. The one disc in the older file is imported, and the flag
  // becomes 1 both in the session and in the stored settings.
  EXPECT_TRUE(OfferOlderVersionImport(*session, database, prompter, atOnce));
  ASSERT_EQ(database.Database().Index().Count(), 1u);
  EXPECT_EQ(database.Database().Index().ViewAt(0).Title, "From 2.1");
  EXPECT_EQ(session->Current().autoImportV21, 1);
  EXPECT_EQ(StoredFlag(), "1") << "kept at once, not only at the exit";

  prompter.Clear();
  // With the flag at 1 the offer is skipped: false is returned, the prompter is never called, and
  // the disc count stays 1.
  EXPECT_FALSE(OfferOlderVersionImport(*session, database, prompter, atOnce));
  EXPECT_TRUE(prompter.Calls().empty());
  EXPECT_EQ(database.Database().Index().Count(), 1u);
}

TEST_F(OlderImportTest, AnAnswerGivenByTheExitIsNotKept) {
  // The program was told to end while the question was open: its "No" was not the user's.
  WriteOlder(db::DatabaseHeader());
  prompter.answer = false;
  // The last argument reports that an exit was requested, so the No is discarded: the flag stays 0
  // and nothing is stored. The next call, without that argument, asks again and stores 1.
  EXPECT_TRUE(OfferOlderVersionImport(*session, database, prompter, atOnce, [] { return true; }));
  EXPECT_EQ(session->Current().autoImportV21, 0);
  EXPECT_EQ(StoredFlag(), "none");
  prompter.Clear();
  EXPECT_TRUE(OfferOlderVersionImport(*session, database, prompter, atOnce)) << "asked again at the next start";
  EXPECT_EQ(StoredFlag(), "1");
}

TEST_F(OlderImportTest, FailedImportAsksAgainAtTheNextStart) {
  // Bytes that are no database make the import fail with the nothing-to-import error. The flag is
  // then stored as 0 rather than left absent, and the next start still asks.
  WriteOlder("not a database at all");
  prompter.answer = true;
  EXPECT_TRUE(OfferOlderVersionImport(*session, database, prompter, atOnce));
  EXPECT_EQ(prompter.Texts(FakePrompter::Kind::Error), std::vector<std::string>{db::kNothingToImportText});
  EXPECT_EQ(session->Current().autoImportV21, 0);
  EXPECT_EQ(StoredFlag(), "0");
  prompter.Clear();
  EXPECT_TRUE(OfferOlderVersionImport(*session, database, prompter, atOnce)) << "asked again";
}

TEST_F(OlderImportTest, NoTellsWhereTheFileIsAndWithoutOlderDatabaseNothingIsAsked) {
  WriteOlder(db::DatabaseHeader());
  prompter.answer = false;
  EXPECT_TRUE(OfferOlderVersionImport(*session, database, prompter, atOnce));
  // A No still shows one informing message and stores the flag 1, so the offer is not repeated.
  EXPECT_EQ(prompter.Texts(FakePrompter::Kind::Inform), std::vector<std::string>{platform::LoadString(105)});
  EXPECT_EQ(StoredFlag(), "1");

  testing::MemorySettings fresh;
  auto other = fresh.Open();
  test::ScratchDir empty;
  FakePrompter quiet;
  // A second installation with no older folder: nothing is asked and false is returned, yet the
  // flag is set to 1, so the search is made only once.
  PlayerDatabase alone(*other, quiet, {}, empty / "kvcd");
  ASSERT_TRUE(alone.Open());
  EXPECT_FALSE(OfferOlderVersionImport(*other, alone, quiet, atOnce));
  EXPECT_TRUE(quiet.Calls().empty());
  EXPECT_EQ(other->Current().autoImportV21, 1) << "looked for once per installation";
}

// The pair of expected notices is warning first, then welcome. A command line that plays a disc or
// opens a database file suppresses both. The default-player check is made only when the warning is
// on and nothing was opened, and a true answer drops the warning.
TEST(StartupNoticesTest, WhichNoticesAStartShows) {
  struct Case {
    const char* what;
    const char* commandLine;
    int showWarning, showBienvenue;
    bool isDefault;
    StartupNotices expected;
    bool defaultAsked;
  } cases[] = {
      {"both", "", 1, 1, false, {true, true}, true},
      {"already the default player", "", 1, 1, true, {false, true}, true},
      {"warning turned off: the check is not even made", "", 0, 1, false, {false, true}, false},
      {"welcome turned off", "", 1, 0, false, {true, false}, true},
      {"a disc was put in: none", "play /dev/sr0", 1, 1, false, {false, false}, false},
      {"a database file was opened: none", "/home/me/discs.dbd", 1, 1, false, {false, false}, false},
  };
  for (const Case& c : cases) {
    settings::Settings s;
    s.showWarning = c.showWarning;
    s.showBienvenue = c.showBienvenue;
    bool asked = false;
    // The callback records whether PlanStartupNotices asked the default-player question, and
    // returns the case's answer.
    const StartupNotices got = PlanStartupNotices(s, c.commandLine, [&] {
      asked = true;
      return c.isDefault;
    });
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(asked, c.defaultAsked) << c.what;
  }
}

TEST(TipsTest, EveryTipIsWrittenAndTheyGoRound) {
  // The loop walks NextTipIndex from index 0 exactly TipCount times. Collecting the texts in a set
  // proves 29 distinct, non-empty tips of at most 200 characters, and ending back at 0 proves the
  // wrap.
  EXPECT_EQ(TipCount(), 29);
  std::set<std::string> seen;
  int index = 0;
  for (int i = 0; i < TipCount(); ++i) {
    const std::string tip = TipText(index);
    EXPECT_FALSE(tip.empty()) << "string " << TipStringId(index);
    EXPECT_LE(tip.size(), 200u) << "a tip fits the window: " << tip;
    seen.insert(tip);
    index = NextTipIndex(index);
  }
  EXPECT_EQ(static_cast<int>(seen.size()), TipCount()) << "each tip once before they repeat";
  EXPECT_EQ(index, 0) << "after the last tip the first comes again";
  // A stored index out of range (another version's, an edited file) still names a tip.
  EXPECT_EQ(TipStringId(29), 55109);
  EXPECT_EQ(TipStringId(-1), 55137);
  EXPECT_EQ(NextTipIndex(1000), (1000 + 1) % 29);
}

}  // namespace
}  // namespace kv::app
