// The start-up offer to import the previous version's database, and the automatic import it runs.

#include <gtest/gtest.h>

#include "player/database/import_startup.h"
#include "tests/database/db_fixture.h"

namespace kv::db {
namespace {

using testing::DbFolder;

// With or without a trailing slash, the previous database is looked for in the KV-CDPlayer21
// folder beside the program folder, as KVCDPlay.dbd.
TEST(ImportStartup, PreviousDatabaseIsBesideTheProgramFolder) {
  EXPECT_EQ(PreviousVersionDatabase("/opt/corvane/kvcd/"), "/opt/corvane/KV-CDPlayer21/KVCDPlay.dbd");
  EXPECT_EQ(PreviousVersionDatabase("/opt/corvane/kvcd"), "/opt/corvane/KV-CDPlayer21/KVCDPlay.dbd");
}

// The flag records that the offer was made: any value but 0 skips it, and it is left at 1 unless
// an accepted import fails. Then it goes back to 0 so the offer comes again. Declining brings the
// note about importing later, and with no previous database nothing is asked but the flag is still
// set.
TEST(ImportStartup, OfferRules) {
  const std::string question =
      "KV-CDPlayer has found a previous installation (version 2.1). Do you want to import your previous local disc "
      "database?";
  const std::string later =
      "You can import these discs later by manually import the file named 'KVCDPLAY.DBD' located in the v2.1 folder.";
  struct Case {
    const char* what;
    std::int32_t flagBefore;
    bool previousExists, answer, importWorks;
    bool offered;
    std::int32_t flagAfter;
    int imports;
    bool toldLater;
  } cases[] = {
      {"made once already", 1, true, true, true, false, 1, 0, false},
      {"no previous database", 0, false, true, true, false, 1, 0, false},
      {"Yes and the import works", 0, true, true, true, true, 1, 1, false},
      {"Yes and the import fails: offered again next time", 0, true, true, false, true, 0, 1, false},
      {"No", 0, true, false, true, true, 1, 0, true},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    std::filesystem::create_directories(dir / "kvcd");
    const auto previous = dir / "KV-CDPlayer21" / "KVCDPlay.dbd";
    if (c.previousExists) {
      std::filesystem::create_directories(previous.parent_path());
      // The file only has to exist, since the import itself is the counting callback below.
      test::WriteFile(previous, DatabaseHeader());
    }
    test::FakePrompter prompter;
    prompter.answer = c.answer;
    std::int32_t flag = c.flagBefore;
    int imports = 0;
    // The program folder is passed with a trailing slash. The callback counts imports, checks it
    // receives the previous database's path and reports the case's result.
    const bool offered = OfferPreviousVersionImport(flag, (dir / "kvcd").string() + "/", prompter,
                                                    [&](const std::filesystem::path& p) {
                                                      ++imports;
                                                      EXPECT_EQ(p, previous);
                                                      return c.importWorks;
                                                    });
    EXPECT_EQ(offered, c.offered) << c.what;
    EXPECT_EQ(flag, c.flagAfter) << c.what;
    EXPECT_EQ(imports, c.imports) << c.what;
    EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Ask), c.offered ? std::vector<std::string>{question} : std::vector<std::string>{}) << c.what;
    EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Inform), c.toldLater ? std::vector<std::string>{later} : std::vector<std::string>{}) << c.what;
  }
}

// "theirs" does not replace the disc already saved, while "new" is added after it, so existing
// discs win.
TEST(ImportStartup, AutomaticImportKeepsExistingDiscs) {
  DbFolder f;
  ASSERT_TRUE(testing::SaveDisc(*f.db, 1, 0, "mine"));
  CDisqueObject old1, old2;
  old1.CddbId = 1;
  old1.Title = "theirs";
  old1.Artist = "A";
  old2.CddbId = 2;
  old2.Title = "new";
  old2.Artist = "A";
  const auto previous = f.dir / "KVCDPlay-21.dbd";
  test::WriteFile(previous, DatabaseHeader() + EncodeDiscRecord(old1) + EncodeDiscRecord(old2));
  EXPECT_TRUE(ImportFileAutomatically(*f.db, previous, &f.prompter));
  ASSERT_EQ(f.db->Index().Count(), 2u);
  EXPECT_EQ(f.db->Index().ViewAt(0).Title, "mine");
  EXPECT_EQ(f.db->Index().ViewAt(1).Title, "new");

  // A file that is not a database makes the import return false, and the reason is reported
  // through the prompter as an error.
  test::WriteFile(previous, "not a database");
  EXPECT_FALSE(ImportFileAutomatically(*f.db, previous, &f.prompter));
  EXPECT_EQ(f.prompter.Texts(test::FakePrompter::Kind::Error), std::vector<std::string>{"No disc found or invalid file format."});
}

}  // namespace
}  // namespace kv::db
