// Search a Disc, Import, Export and Reindex & Pack through their windows; what they write is
// compared with what kvcd writes for the same database and the same choices.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWizard>

#include "player/database/export_discs.h"
#include "player/database/import_types.h"
#include "player/database/pack.h"
#include "player/dialogs/dbmanager/database_manager.h"
#include "player/dialogs/dbmanager/export_wizard.h"
#include "player/dialogs/dbmanager/import_command.h"
#include "player/dialogs/dbmanager/pack_command.h"
#include "player/dialogs/dbmanager/search_command.h"
#include "tests/database/db_fixture.h"
#include "tests/dbmanager_ui/manager_fixture.h"
#include "tests/support/kvcd_runner.h"

namespace kv::dialogs::testing {
namespace {

using Kind = test::FakePrompter::Kind;

// Runs kvcd over the database in `folder`.
test::KvcdRun Kvcd(const std::filesystem::path& folder, const std::string& args) {
  ::setenv("KVCD_DATA_DIR", folder.c_str(), 1);
  // setenv's last argument 1 replaces any value already set, so each call points this test
  // process's environment at `folder` before kvcd starts. Stderr is merged so a failing run's
  // messages end up in run.out, which the ASSERTs below print.
  return test::RunKvcd(args, {.mergeStderr = true});
}

// The single quotes keep a scratch path that holds spaces together as one argument inside the args
// text handed to RunKvcd.
std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Both the discs file and the index are compared byte for byte, because the window and kvcd must
// agree on the index's contents and order too, not just on the records.
void ExpectSameDatabase(const std::filesystem::path& a, const std::filesystem::path& b) {
  EXPECT_EQ(test::ReadFile(a / db::kDatabaseFileName), test::ReadFile(b / db::kDatabaseFileName));
  EXPECT_EQ(test::ReadFile(a / db::kIndexFileName), test::ReadFile(b / db::kIndexFileName));
}

// LoadFromDatabase looks the disc up by the two ids set here. "(none)" stands for a disc that
// isn't found, so a missing disc shows up in a failure message as a word rather than as an empty
// title.
std::string TitleOf(db::Database& database, std::int32_t cddbId, std::int32_t internalId) {
  db::CDisqueObject disc;
  disc.CddbId = cddbId;
  disc.InternalId = internalId;
  return database.LoadFromDatabase(disc) ? disc.Title : "(none)";
}

// ---- Search a Disc

TEST_F(ManagerTest, SearchByCategoryFindsEveryCaseAndOpensTheManagerOnTheChosenDisc) {
  // Five discs, four of whose categories hold "rock" in some case. The expected total of 3 and the
  // found list show that "Hard Rock" matches, while the artist-less disc filed under "rock" does
  // not appear.
  Save(0x71, 1, "Stones", "Alpha", "Rock");
  Save(0x72, 2, "Amps", "Beta", "Hard Rock");
  Save(0x73, 3, "Loud", "Gamma", "ROCK");
  Save(0x74, 4, "Soft", "Delta", "Pop");
  Save(0x75, 5, "No Artist", "", "rock");
  // The handlers answer the windows in the order the command shows them. Here "zzz" matches
  // nothing, which brings the inform and a return to step 1.
  Then([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Search a Disc - Step 1 of 2"));
    Child<QLineEdit>(d, "category")->setText(QStringLiteral("zzz"));
    return int(QDialog::Accepted);
  });
  Then([](QDialog& d) {  // back at step 1 after "No match found.", the criteria kept
    EXPECT_EQ(Child<QLineEdit>(d, "category")->text(), QStringLiteral("zzz"));
    Child<QLineEdit>(d, "category")->setText(QStringLiteral("ROCK"));
    return int(QDialog::Accepted);
  });
  QStringList found;
  // Step 2 lists the results. Row 1 is selected so the manager must open on that disc ("Beta -
  // Amps") and not on the first row.
  Then([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Search a Disc - Step 2 of 2"));
    EXPECT_EQ(Child<QLabel>(d, "total")->text(), QStringLiteral("Total Found : 3 Disc(s)"));
    QListView* list = Child<QListView>(d, "found");
    for (int r = 0; r < list->model()->rowCount(); ++r) found << list->model()->index(r, 0).data().toString();
    list->setCurrentIndex(list->model()->index(1, 0));
    return int(QDialog::Accepted);
  });
  // The manager window itself is the last dialog. Its artist and disc lists have to show the row
  // chosen at step 2.
  Then([](QDialog& d) {
    auto& manager = static_cast<DatabaseManager&>(d);
    EXPECT_EQ(manager.ArtistList().currentIndex().data().toString(), QStringLiteral("Beta"));
    EXPECT_EQ(manager.DiscList().currentIndex().data().toString(), QStringLiteral("Amps (6:40)"));
    return int(QDialog::Accepted);
  });
  // Two "Searching" runs were made, one for each attempt (the "zzz" one and the "ROCK" one), and
  // only the first attempt told "No match found.".
  RunSearchDiscCommand(*context, nullptr);
  EXPECT_EQ(prompter.Texts(Kind::Inform), std::vector<std::string>{"No match found."});
  EXPECT_EQ(runs, (std::vector<QString>{QStringLiteral("Searching"), QStringLiteral("Searching")}));
  // Index order: the newest first.
  EXPECT_EQ(found, (QStringList{QStringLiteral("Gamma - Loud (6:40)"), QStringLiteral("Beta - Amps (6:40)"),
                                QStringLiteral("Alpha - Stones (6:40)")}));
  // The remembered criterion is kept in lower case, although it was typed as "ROCK".
  EXPECT_EQ(memory.searchCriteria.Category, "rock");
}

// cancelNextRun makes the next worker run stop. Cancelling the search's run returns to step 1 with
// a new attempt, and Cancel at step 2 ends the command with nothing chosen.
TEST_F(ManagerTest, ACancelledSearchGoesBackToTheCriteriaAndCancelThereEnds) {
  Save(0x81, 1, "Any", "Alpha");
  // The first handler accepts step 1 and marks the search run it starts for cancelling. The second
  // handler sees step 1 again and lets the retried search finish.
  Then([this](QDialog&) {
    cancelNextRun = true;
    return int(QDialog::Accepted);
  });
  Then([this](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Search a Disc - Step 1 of 2"));
    cancelNextRun = false;
    return int(QDialog::Accepted);
  });
  Then([](QDialog&) { return int(QDialog::Rejected); });  // step 2: Cancel
  // Two runs took place, the cancelled one and the finished one, and no message was shown: a
  // cancel isn't told to the user.
  EXPECT_EQ(SearchForDisc(*context, nullptr), std::nullopt);
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_TRUE(prompter.Calls().empty());
}

// ---- Import

struct ImportCase {
  // `name` labels the instance, `overwrite` picks the Overwrite option, and `titleOfShared` is the
  // title expected for CDDB id 0x91 once the import is done.
  const char* name;
  bool overwrite;
  const char* titleOfShared;
};

// gtest calls PrintTo to show a parameter in failure output, so cases appear by name and not as
// raw bytes.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ImportTest : public ManagerTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportTest, ConflictsFollowTheOptionsAndTheDatabaseIsTheOneKvcdMakes) {
  // 0x91 is also in the source, with internal id 7 there against 1 here. This makes the shared
  // disc the conflict that the option resolves.
  Save(0x91, 1, "Old Shared", "Alpha");
  Save(0x92, 2, "Only Here", "Beta");
  Save(0x92, 2, "Only Here v2", "Beta");  // superseded record: the merge packs it away
  test::ScratchDir source;
  {
    // The block scope destroys `other` before its database file is renamed below.
    db::Database other(source.path());
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(db::testing::SaveDisc(other, 0x91, 7, "New Shared", "Alpha"));  // same CDDB id
    ASSERT_TRUE(db::testing::SaveDisc(other, 0, 3, "Brand New", "Gamma"));
  }
  const std::filesystem::path file = source / "collection.dbd";
  std::filesystem::rename(source / db::kDatabaseFileName, file);
  test::ScratchDir kvcdSide;
  // The copy is taken before the window import runs, so kvcd starts from the same database and the
  // two results can be compared.
  CopyFolder(data.path(), kvcdSide.path());

  Then([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Import..."));
    EXPECT_EQ(Child<QLabel>(d, "file")->text().toStdString(), file.string());
    EXPECT_EQ(Child<QLabel>(d, "format")->text(), QStringLiteral("Corvane KV-CDPlayer 2.x"));
    EXPECT_EQ(Child<QLabel>(d, "count")->text(), QStringLiteral("2"));
    EXPECT_EQ(Child<QLabel>(d, "date")->text().size(), 24);  // "MM/DD/YYYY - HH:MM:SS AM"
    // Keep is preselected, and only the Overwrite case changes it.
    EXPECT_TRUE(Child<QRadioButton>(d, "keep")->isChecked());
    if (GetParam().overwrite) Child<QRadioButton>(d, "overwrite")->setChecked(true);
    Child<QPushButton>(d, "import")->click();
    return d.result();
  });
  int reloads = 0;
  // This counts reloads of the current disc. A successful import must ask for exactly one.
  context->reloadCurrentDisc = [&] { ++reloads; };
  EXPECT_TRUE(ImportWithWindows(*context, file, nullptr));
  // Two "Import..." runs took place: the scan of the file and then the merge (compare the one run
  // of a cancelled options window below).
  EXPECT_EQ(runs, (std::vector<QString>{QStringLiteral("Import..."), QStringLiteral("Import...")}));
  EXPECT_EQ(reloads, 1);
  // With Keep, the existing (0x91, 1) record keeps "Old Shared". With Overwrite, the source's
  // (0x91, 7) record is found with "New Shared".
  EXPECT_EQ(TitleOf(Discs(), 0x91, GetParam().overwrite ? 7 : 1), GetParam().titleOfShared);
  EXPECT_EQ(TitleOf(Discs(), 0, 3), "Brand New");
  // 0x92 was saved twice. Its newest record, "Only Here v2", survives the merge, which packs the
  // superseded one away.
  EXPECT_EQ(TitleOf(Discs(), 0x92, 2), "Only Here v2");

  // `--overwrite` is passed only in the Overwrite case, so kvcd gets the same choice the radio
  // button made.
  const test::KvcdRun run =
      Kvcd(kvcdSide.path(), "db import " + Quoted(file) + (GetParam().overwrite ? " --overwrite" : ""));
  ASSERT_EQ(run.status, 0) << run.out;
  ExpectSameDatabase(data.path(), kvcdSide.path());
}

INSTANTIATE_TEST_SUITE_P(Modes, ImportTest,
                         ::testing::Values(ImportCase{"Keep", false, "Old Shared"},
                                           ImportCase{"Overwrite", true, "New Shared"}),
                         [](const ::testing::TestParamInfo<ImportCase>& p) { return std::string(p.param.name); });

TEST_F(ManagerTest, TheImportCommandRemembersTheFileAndItsCancelsChangeNothing) {
  Save(0xA1, 1, "Here", "Alpha");
  test::ScratchDir source;
  const std::filesystem::path ini = source / "cdplayer.ini";
  // A CRLF cdplayer.ini with one section of two tracks. The window labels it with the Windows CD
  // Player format.
  test::WriteFile(ini, "[3A0B5C12]\r\nartist=Ini Artist\r\ntitle=Ini Title\r\nnumtracks=2\r\n0=First\r\n1=Second\r\n");
  // A remembered import file is set up so the test can check that the file chooser is offered it.
  session->Change([](settings::Settings& s) { s.importFileName = "/somewhere/last.dbd"; });
  std::filesystem::path proposed;
  // This stands in for the file dialog: it records the path proposed and then answers with the
  // ini.
  context->chooseImportFile = [&](QWidget*, const std::filesystem::path& p) -> std::optional<std::filesystem::path> {
    proposed = p;
    return ini;
  };
  const std::string before = test::ReadFile(Discs().DatabasePath());
  // The options dialog cancelled.
  Then([](QDialog& d) {
    EXPECT_EQ(Child<QLabel>(d, "format")->text(), QStringLiteral("Windows CD Player (compatible cdplayer.ini)"));
    return int(QDialog::Rejected);
  });
  // Rejecting the options window imports nothing, yet the chosen file is still remembered, and
  // only the scan's run took place.
  EXPECT_FALSE(RunImportCommand(*context, nullptr));
  EXPECT_EQ(proposed, "/somewhere/last.dbd");
  EXPECT_EQ(session->Current().importFileName, ini.string());
  EXPECT_EQ(runs.size(), 1u);  // the scan only
  // The merge cancelled.
  Then([](QDialog&) { return int(QDialog::Accepted); });
  // This wraps the fixture's runner. Every import run must carry the import stop question, and
  // only the run showing the import progress text (the merge) is cancelled.
  context->runWorker = [this, inner = context->runWorker](const QString& title, const QString& text,
                                                          const std::string& question,
                                                          std::function<void(platform::WorkerBlock&)> body,
                                                          platform::WorkerBlock& block) {
    EXPECT_EQ(question, db::kImportStopQuestion);
    cancelNextRun = text == QString::fromLatin1(db::kImportProgressText);
    inner(title, text, question, std::move(body), block);
  };
  // A cancelled merge leaves the database bytes and its one indexed disc as they were, leaves no
  // pack file behind and shows no message.
  EXPECT_FALSE(RunImportCommand(*context, nullptr));
  EXPECT_EQ(test::ReadFile(Discs().DatabasePath()), before);
  EXPECT_EQ(Discs().Index().Count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Discs().PackPath()));
  EXPECT_TRUE(prompter.Calls().empty());
}

// A text file with no discs is refused after the scan (the one run). The options window never
// opens.
TEST_F(ManagerTest, AFileWithoutDiscsIsToldAndImportsNothing) {
  test::ScratchDir source;
  const std::filesystem::path junk = source / "notes.txt";
  test::WriteFile(junk, "nothing to see here\n");
  EXPECT_FALSE(ImportWithWindows(*context, junk, nullptr));
  EXPECT_EQ(prompter.Texts(Kind::Error), std::vector<std::string>{"No disc found or invalid file format."});
  EXPECT_EQ(runs.size(), 1u);
}

// The older 2.1 folder lies beside the program's folder in the same root, which is where the offer
// is given to look.
TEST_F(ManagerTest, TheStartUpOfferImportsTheOlderDatabaseWithoutTheOptions) {
  test::ScratchDir root;
  const std::filesystem::path program = root / "KV-CDPlayer25";
  std::filesystem::create_directories(program);
  {
    std::filesystem::create_directories(root / "KV-CDPlayer21");
    db::Database older(root / "KV-CDPlayer21");
    ASSERT_TRUE(older.Open());
    ASSERT_TRUE(db::testing::SaveDisc(older, 0xB1, 1, "From 2.1", "Older"));
  }
  // This answers Yes to the single startup question.
  prompter.answer = true;
  EXPECT_TRUE(OfferStartupImport(*context, nullptr, program.string()));
  EXPECT_EQ(prompter.Texts(Kind::Ask).size(), 1u);
  EXPECT_EQ(TitleOf(Discs(), 0xB1, 1), "From 2.1");
  // The flag is set both in this session and in the settings opened afresh, so it was saved. That
  // is what makes the second offer below return false.
  EXPECT_EQ(session->Current().autoImportV21, 1);
  EXPECT_EQ(app::SettingsSession::OpenProgram()->Current().autoImportV21, 1);
  // Made once.
  EXPECT_FALSE(OfferStartupImport(*context, nullptr, program.string()));
}

// ---- Export

struct ExportCase {
  // `radio` is the object name of the wizard's format button, `kvcdFormat` the matching `--format`
  // value, and `index` the format number remembered for the run.
  const char* name;
  const char* radio;
  const char* kvcdFormat;
  int index;
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ExportTest : public ManagerTest, public ::testing::WithParamInterface<ExportCase> {
 protected:
  // Three discs by "The Lanterns", one of them with no tracks, and one disc by another artist. The
  // title with quote marks puts each format's handling of quotes into the byte comparison.
  void Populate() {
    Save(0xC1, 1, "Harbour \"Lights\"", "The Lanterns", "rock", 3);
    Save(0xC2, 2, "Night Ferry", "The Lanterns", "rock", 2);
    Save(0xC3, 3, "Blue Hours", "Marta Quell", "jazz", 4);
    Save(0xC4, 4, "No Tracks", "The Lanterns", "rock", 0);
  }
  // Steps through the wizard: artist criterion, the found discs, the format page as `format`
  // leaves it, Finish.
  void ThenWizard(const std::filesystem::path& out, std::function<void(QWizard&)> format) {
    // "LANTERNS" in capitals finds the three discs whose artist is "The Lanterns", as the step 2
    // total confirms. kvcd is later given "lanterns" for the same choice.
    Then([out, format](QDialog& d) {
      auto& wizard = static_cast<QWizard&>(d);
      wizard.show();
      EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Export - Step 1 of 3"));
      Child<QLineEdit>(wizard, "artist")->setText(QStringLiteral("LANTERNS"));
      wizard.next();
      EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Export - Step 2 of 3"));
      EXPECT_EQ(Child<QLabel>(wizard, "total")->text(), QStringLiteral("Total : 3 Disc(s)"));
      wizard.next();
      EXPECT_EQ(wizard.currentId(), ExportWizard::kFormat);
      Child<QLineEdit>(wizard, "file")->setText(QString::fromStdString(out.string()));
      format(wizard);
      wizard.button(QWizard::FinishButton)->click();
      return wizard.result();
    });
  }
};

TEST_P(ExportTest, TheWizardWritesTheBytesKvcdWritesForTheSameChoices) {
  Populate();
  test::ScratchDir out;
  const std::filesystem::path mine = out / "window.out", theirs = out / "kvcd.out";
  // The CSV choices are set in every case, including the database and ini formats, before the
  // format's own radio button applies.
  ThenWizard(mine, [](QWizard& wizard) {
    Child<QRadioButton>(wizard, GetParam().radio)->setChecked(true);
    // A CSV layout other than the defaults, to show the choices are the settings kvcd reads.
    Child<QComboBox>(wizard, "delimiter")->setCurrentText(QStringLiteral("<none>"));
    Child<QComboBox>(wizard, "separator")->setCurrentText(QStringLiteral("<tab>"));
    Child<QCheckBox>(wizard, "fieldNames")->setChecked(true);
    Child<QCheckBox>(wizard, "trackExtended")->setChecked(true);
  });
  ASSERT_TRUE(RunExportCommand(*context, nullptr));
  // Two worker runs took place: the search for the discs and the writing of the file.
  EXPECT_EQ(runs, (std::vector<QString>{QStringLiteral("Export - Process 1"), QStringLiteral("Export - Process 2")}));
  EXPECT_EQ(session->Current().exportFieldSeparator, "<tab>");
  EXPECT_EQ(session->Current().exportFileName, mine.string());
  // The settings are written out so that kvcd, a separate process, reads the same separator,
  // delimiter and field choices.
  ASSERT_TRUE(session->Save());
  // kvcd reads the saved index: the same order as the window's.
  ASSERT_TRUE(Discs().SaveIndex());
  const test::KvcdRun run =
      Kvcd(data.path(), std::string("db export --format ") + GetParam().kvcdFormat + " --artist lanterns " +
                            Quoted(theirs));
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string bytes = test::ReadFile(mine);
  // A non-empty file is required so that the equality below can't pass on two empty outputs.
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes, test::ReadFile(theirs));
  // The format stays chosen for the rest of the run.
  EXPECT_EQ(memory.exportFormat, GetParam().index);
  // A fresh wizard stepped to the format page must show the format chosen earlier already checked.
  ExportWizard again(*context);
  again.show();
  again.next();
  again.next();
  EXPECT_TRUE(Child<QRadioButton>(again, GetParam().radio)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportTest,
                         ::testing::Values(ExportCase{"Database", "dbd", "dbd", 0},
                                           ExportCase{"CdPlayer", "ini", "ini", 1}, ExportCase{"Csv", "csv", "csv", 2}),
                         [](const ::testing::TestParamInfo<ExportCase>& p) { return std::string(p.param.name); });

TEST_F(ManagerTest, ExportAsksBeforeOverwritingAndACancelLeavesTheFileAsItWas) {
  Save(0xD1, 1, "One", "Alpha");
  test::ScratchDir out;
  const std::filesystem::path file = out / "existing.csv";
  test::WriteFile(file, "keep me");
  // The first Overwrite question gets No, which keeps the wizard at step 3. The second gets Yes,
  // and the export goes on.
  prompter.askAnswers = {false, true};
  Then([&](QDialog& d) {
    auto& wizard = static_cast<QWizard&>(d);
    wizard.show();
    wizard.next();
    wizard.next();
    Child<QRadioButton>(wizard, "csv")->setChecked(true);
    Child<QLineEdit>(wizard, "file")->setText(QString::fromStdString(file.string()));
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(wizard.currentId(), ExportWizard::kFormat);  // No: still at step 3
    EXPECT_EQ(test::ReadFile(file), "keep me");
    wizard.button(QWizard::FinishButton)->click();
    return wizard.result();
  });
  cancelNextRun = false;
  // Only the run titled with the exporting title is cancelled, and it must ask the export stop
  // question. Other runs finish normally.
  context->runWorker = [this, inner = context->runWorker](const QString& title, const QString& text,
                                                          const std::string& question,
                                                          std::function<void(platform::WorkerBlock&)> body,
                                                          platform::WorkerBlock& block) {
    cancelNextRun = title == QString::fromLatin1(kExportingTitle);
    if (cancelNextRun) {
      EXPECT_EQ(question, db::kExportStopQuestion);
    }
    inner(title, text, question, std::move(body), block);
  };
  // A cancelled write returns false and leaves the existing file untouched. The CSV format (index
  // 2) is still remembered.
  EXPECT_FALSE(RunExportCommand(*context, nullptr));
  EXPECT_EQ(prompter.Texts(Kind::Ask),
            (std::vector<std::string>{"The file \"" + file.string() + "\" already exists. Overwrite it?",
                                      "The file \"" + file.string() + "\" already exists. Overwrite it?"}));
  EXPECT_EQ(test::ReadFile(file), "keep me");
  EXPECT_EQ(memory.exportFormat, 2);
}

// Removing the one selected disc drops the total to 1. Removing all of them leaves nothing, so
// going on is refused with an inform after only the search run.
TEST_F(ManagerTest, RemovingEveryFoundDiscEndsTheExport) {
  Save(0xE1, 1, "One", "Alpha");
  Save(0xE2, 2, "Two", "Beta");
  Then([](QDialog& d) {
    auto& wizard = static_cast<QWizard&>(d);
    wizard.show();
    wizard.next();
    QListView* list = Child<QListView>(wizard, "found");
    list->setCurrentIndex(list->model()->index(0, 0));
    Child<QPushButton>(wizard, "remove")->click();
    EXPECT_EQ(Child<QLabel>(wizard, "total")->text(), QStringLiteral("Total : 1 Disc(s)"));
    list->selectAll();
    Child<QPushButton>(wizard, "remove")->click();
    wizard.next();
    return wizard.result();
  });
  EXPECT_FALSE(RunExportCommand(*context, nullptr));
  EXPECT_EQ(prompter.Texts(Kind::Inform), std::vector<std::string>{"No disc to export. Aborting."});
  EXPECT_EQ(runs.size(), 1u);
}

// Pointing the export at the open database file is refused with one error, and the wizard stays at
// step 3. reject() then closes it with the database bytes unchanged.
TEST_F(ManagerTest, AnExportOverTheDatabaseItselfIsRefused) {
  Save(0xF1, 1, "One", "Alpha");
  const std::string before = test::ReadFile(Discs().DatabasePath());
  Then([this](QDialog& d) {
    auto& wizard = static_cast<QWizard&>(d);
    wizard.show();
    wizard.next();
    wizard.next();
    Child<QRadioButton>(wizard, "ini")->setChecked(true);
    Child<QLineEdit>(wizard, "file")->setText(QString::fromStdString(Discs().DatabasePath().string()));
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(wizard.currentId(), ExportWizard::kFormat);
    wizard.reject();
    return wizard.result();
  });
  EXPECT_FALSE(RunExportCommand(*context, nullptr));
  EXPECT_EQ(prompter.Texts(Kind::Error).size(), 1u);
  EXPECT_EQ(test::ReadFile(Discs().DatabasePath()), before);
}

// ---- Reindex & Pack

TEST_F(ManagerTest, CompactLeavesTheDatabaseKvcdPackWouldAndACancelLeavesItAsItWas) {
  // 0x102 is saved three times and 0x103 is saved then deleted. A pack should therefore leave only
  // two live records, as Walk checks below.
  Save(0x101, 1, "Saved Once", "Alpha");
  Save(0x102, 2, "Saved Thrice v1", "Beta");
  Save(0x102, 2, "Saved Thrice v2", "Beta");
  Save(0x103, 3, "Deleted", "Gamma");
  Save(0x102, 2, "Saved Thrice v3", "Beta");
  ASSERT_TRUE(Discs().DeleteDisc(0x103, 3));
  // The index is saved before copying so the kvcd side starts from the same index file.
  ASSERT_TRUE(Discs().SaveIndex());
  test::ScratchDir kvcdSide;
  CopyFolder(data.path(), kvcdSide.path());
  const std::string before = test::ReadFile(Discs().DatabasePath());

  // A cancelled Compact leaves the file's bytes unchanged, leaves no pack file and doesn't mark
  // the manager as changed.
  DatabaseManager manager(*context);
  cancelNextRun = true;
  manager.Compact();
  EXPECT_EQ(test::ReadFile(Discs().DatabasePath()), before);
  EXPECT_FALSE(std::filesystem::exists(Discs().PackPath()));
  EXPECT_FALSE(manager.ManagerChanged());
  cancelNextRun = false;
  manager.Compact();
  EXPECT_TRUE(manager.ManagerChanged());
  EXPECT_EQ(runs, (std::vector<QString>{QStringLiteral("Pack and Reindex database..."),
                                        QStringLiteral("Pack and Reindex database...")}));
  // A finished pack resets the append count to 0, and the total shown drops to the two live discs.
  EXPECT_EQ(Discs().AppendCount().Get(), 0);
  EXPECT_EQ(manager.TotalText(), QStringLiteral("2"));
  EXPECT_EQ(db::testing::Walk(Discs().DatabasePath()),
            (std::vector<db::testing::Live>{{0x101, 1, "Saved Once"}, {0x102, 2, "Saved Thrice v3"}}));

  // kvcd's own pack of the untouched copy must produce identical database and index bytes.
  const test::KvcdRun run = Kvcd(kvcdSide.path(), "db pack");
  ASSERT_EQ(run.status, 0) << run.out;
  ExpectSameDatabase(data.path(), kvcdSide.path());
}

TEST_F(ManagerTest, TheAutomaticPackOfTheWindowsRunsOnceTheSaveHasReturned) {
  // The window's pack trigger is installed on the database, so requests to pack arrive there
  // instead of running at once.
  windowPack = std::make_unique<WindowPackNow>(*context);
  Database().SetPackNow(*windowPack);
  // Starting from 98, the second save below reaches the count that asks for a pack. The third save
  // asks again while that request is still waiting.
  Discs().AppendCount().Set(98);
  Save(0x111, 1, "Ninety-ninth", "Alpha");
  Save(0x111, 1, "Hundredth", "Alpha");  // asks for the pack
  Save(0x112, 2, "Hundred and first", "Alpha");  // asks again before it ran
  // No pack has run while the saves return. Once the event loop runs, both requests produce a
  // single pack.
  EXPECT_TRUE(runs.empty());
  QApplication::processEvents();
  EXPECT_EQ(runs, std::vector<QString>{QStringLiteral("Pack and Reindex database...")});
  EXPECT_EQ(Discs().AppendCount().Get(), 0);
  // After that one pack, the superseded "Ninety-ninth" is gone, and the disc saved after the first
  // request is kept.
  EXPECT_EQ(db::testing::Walk(Discs().DatabasePath()),
            (std::vector<db::testing::Live>{{0x111, 1, "Hundredth"}, {0x112, 2, "Hundred and first"}}));
}

// The real progress runner is used. A 20 ms timer rejects whatever modal window is active,
// standing in for the user pressing Cancel on the progress dialog.
TEST_F(ManagerTest, TheProgressDialogAsksTheOperationsQuestionBeforeItStops) {
  DatabaseCommandContext real = *context;
  real.runWorker = DatabaseProgressRunner(prompter);
  prompter.askAnswers = {false, true};
  QTimer canceller;
  canceller.setInterval(20);
  QObject::connect(&canceller, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  canceller.start();
  platform::WorkerBlock block;
  bool stopped = false;
  // The body spins until the block asks it to stop, so it ends only after a Yes to the stop
  // question.
  RunDatabaseWorker(real, db::kPackDialogTitle, db::kPackProgressText, db::kPackStopQuestion,
                    [&](platform::WorkerBlock& b) {
                      while (!b.ShouldStop()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                      stopped = true;
                    },
                    block);
  EXPECT_TRUE(stopped);
  // The first No let it go on; the second question's Yes stopped it.
  EXPECT_EQ(prompter.Texts(Kind::Ask),
            (std::vector<std::string>{db::kPackStopQuestion, db::kPackStopQuestion}));
  EXPECT_EQ(prompter.Calls()[0].id, 0);
}

}  // namespace
}  // namespace kv::dialogs::testing
