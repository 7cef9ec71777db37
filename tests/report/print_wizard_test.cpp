// The print wizard, driven page by page on the offscreen platform, and the print job it starts.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>

#include "player/dialogs/print_wizard.h"
#include "platform/string_table.h"
#include "tests/database/db_fixture.h"
#include "tests/report/pdf_tools.h"
#include "tests/report/sample_discs.h"
#include "tests/support/test_support.h"

namespace kv::dialogs {
namespace {

// Before each test, writes the sample collection into a scratch folder and loads its index. The
// PrintContext is wired to fixture fields so tests can steer it: runs records each worker title,
// cancelNextRun presets the cancel flag, printerChosen false makes the printer dialog yield
// nothing, and pdf is where a chosen printer writes.
class PrintWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(report::testing::WriteSampleDatabase(data.path()));
    database.LoadIndex();
  }

  template <typename T>
  T* Find(QWizard& wizard, const char* name) {
    // A missing widget fails the test with its name but still returns null.
    T* found = wizard.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Step 1 with an artist criterion, then Next.
  void SearchArtist(PrintWizard& wizard, const char* artist) {
    Find<QLineEdit>(wizard, "artist")->setText(QString::fromLatin1(artist));
    wizard.next();
  }

  // data and out are declared before database and pdf, which are built from them, so this member
  // order is needed.
  test::ScratchDir data, out;
  db::Database database{data.path()};
  settings::Settings settings;
  db::SearchCriteria criteria;
  test::FakePrompter prompter;
  std::vector<QString> runs;  // titles of the workers run
  bool cancelNextRun = false;
  std::filesystem::path pdf = out / "printed.pdf";
  bool printerChosen = true;
  PrintContext context{database, settings, criteria, prompter,
                       [this](const QString& title, const QString&, std::function<void(platform::WorkerBlock&)> body,
                              platform::WorkerBlock& block) {
                         runs.push_back(title);
                         // The flag is set before the body runs, so a cancelled worker sees it
                         // from the start.
                         block.cancel = cancelNextRun;
                         platform::RunAndWait(block, std::move(body));
                       },
                       [this](QWidget*) -> std::unique_ptr<QPrinter> {
                         if (!printerChosen) return nullptr;
                         // Reads pdf when the printer is made, so changing pdf in a test redirects
                         // later prints.
                         auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                         printer->setOutputFormat(QPrinter::PdfFormat);
                         printer->setOutputFileName(QString::fromStdString(pdf.string()));
                         return printer;
                       }};
};

TEST_F(PrintWizardTest, CriteriaAreKeptLowerCasedAndTheMatchesListed) {
  criteria.Title = "kept";
  {
    PrintWizard wizard(context);
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Print - Step 1 of 3"));
    EXPECT_EQ(Find<QLineEdit>(wizard, "title")->text(), QStringLiteral("kept"));
    Find<QLineEdit>(wizard, "title")->clear();
    // The upper-case search still finds the two discs, through one run of the worker.
    SearchArtist(wizard, "LANTERNS");
    EXPECT_EQ(wizard.currentId(), PrintWizard::kMatches);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Print - Step 2 of 3"));
    EXPECT_EQ(runs, std::vector<QString>{QStringLiteral("Print - Process 1")});
    EXPECT_EQ(Find<QListWidget>(wizard, "matches")->count(), 2);
    EXPECT_EQ(Find<QLabel>(wizard, "total")->text(), QStringLiteral("Total : 2 Disc(s)"));
    wizard.button(QWizard::BackButton)->click();  // "<< &Previous"
    EXPECT_EQ(wizard.currentId(), PrintWizard::kCriteria);
    SearchArtist(wizard, "lanterns");
    EXPECT_EQ(wizard.currentId(), PrintWizard::kMatches);
  }
  // Checked after the wizard is destroyed. Only the last search's lower-cased artist and the
  // cleared title remain.
  EXPECT_EQ(criteria.Artist, "lanterns");
  EXPECT_EQ(criteria.Title, "");
  // The next wizard of the run starts with them.
  PrintWizard again(context);
  again.show();
  EXPECT_EQ(Find<QLineEdit>(again, "artist")->text(), QStringLiteral("lanterns"));
}

TEST_F(PrintWizardTest, NoMatchOrACancelledSearchStaysOnTheFirstStep) {
  PrintWizard wizard(context);
  wizard.show();
  SearchArtist(wizard, "nobody at all");
  EXPECT_EQ(wizard.currentId(), PrintWizard::kCriteria);
  EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Inform), std::vector<std::string>{"No match found."});
  // With cancel preset, the search stays on step 1 and adds no second message.
  cancelNextRun = true;
  SearchArtist(wizard, "lanterns");
  EXPECT_EQ(wizard.currentId(), PrintWizard::kCriteria);
  EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Inform).size(), 1u);  // cancelled: nothing to say
}

TEST_F(PrintWizardTest, RemovingEveryMatchEndsTheWizard) {
  PrintWizard wizard(context);
  wizard.show();
  // An empty artist, with the other fields empty, lists all 13 sample discs.
  SearchArtist(wizard, "");
  QListWidget* list = Find<QListWidget>(wizard, "matches");
  ASSERT_EQ(list->count(), 13);
  list->item(0)->setSelected(true);
  list->item(2)->setSelected(true);
  // Removing two selected rows leaves 11 in the list, in Matches() and in the total label.
  Find<QPushButton>(wizard, "remove")->click();
  EXPECT_EQ(list->count(), 11);
  EXPECT_EQ(wizard.Matches().size(), 11u);
  EXPECT_EQ(Find<QLabel>(wizard, "total")->text(), QStringLiteral("Total : 11 Disc(s)"));
  list->selectAll();
  Find<QPushButton>(wizard, "remove")->click();
  // With every match removed, Next informs the user and rejects the dialog, which closes it.
  wizard.next();
  EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Inform), std::vector<std::string>{"No disc to print. Aborting."});
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
  EXPECT_FALSE(wizard.isVisible());
}

TEST_F(PrintWizardTest, TheLastStepKeepsItsOptionsWhateverClosesIt) {
  // A stored format of 4 preselects row 4 on the options page.
  settings.reportFormat = 4;
  settings.reportFont = "Liberation Serif";
  PrintWizard wizard(context);
  wizard.show();
  SearchArtist(wizard, "lanterns");
  wizard.next();
  ASSERT_EQ(wizard.currentId(), PrintWizard::kOptions);
  QListWidget* formats = Find<QListWidget>(wizard, "formats");
  EXPECT_EQ(formats->currentRow(), 4);
  // The six formats are all in sight, the last one included, even in the smallest wizard.
  ASSERT_EQ(formats->count(), 6);
  // Shrinking the wizard to 1x1 and letting the layout run checks that all six rows still fit
  // inside the list's viewport.
  wizard.resize(1, 1);
  QCoreApplication::processEvents();
  EXPECT_GE(formats->visualItemRect(formats->item(0)).top(), 0);
  EXPECT_LE(formats->visualItemRect(formats->item(5)).bottom(), formats->viewport()->height());
  EXPECT_EQ(Find<QLabel>(wizard, "description")->text().toStdString(), platform::LoadString(263));
  formats->setCurrentRow(1);
  EXPECT_EQ(Find<QLabel>(wizard, "description")->text().toStdString(), platform::LoadString(260));
  Find<QCheckBox>(wizard, "groupCategory")->setChecked(false);
  Find<QGroupBox>(wizard, "headerFooter")->setChecked(false);
  Find<QLineEdit>(wizard, "footer")->setText(QStringLiteral("Side {PAGE}"));
  // Going Back stores the options in the settings at once. The font was not touched, so it keeps
  // its stored value.
  wizard.button(QWizard::BackButton)->click();  // "<< &Previous": back to the criteria
  EXPECT_EQ(wizard.currentId(), PrintWizard::kCriteria);
  EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Print - Step 1 of 3"));
  EXPECT_EQ(settings.reportFormat, 1);
  EXPECT_EQ(settings.reportGroupCategory, 0);
  EXPECT_EQ(settings.reportPrintHeaderFooter, 0);
  EXPECT_EQ(settings.reportFooter, "Side {PAGE}");
  EXPECT_EQ(settings.reportFont, "Liberation Serif");
  wizard.next();  // searches again
  ASSERT_EQ(wizard.currentId(), PrintWizard::kMatches);
  wizard.next();
  ASSERT_EQ(wizard.currentId(), PrintWizard::kOptions);
  // After a new search, the options page shows row 1 again, read from the settings.
  EXPECT_EQ(formats->currentRow(), 1);
  formats->setCurrentRow(3);
  // Cancel stores the options too, so format 3 is kept.
  wizard.reject();  // Cancel
  EXPECT_EQ(settings.reportFormat, 3);
}

TEST_F(PrintWizardTest, PrintPrintsTheRemainingDiscsWithTheChosenOptions) {
  PrintWizard wizard(context);
  wizard.show();
  SearchArtist(wizard, "lanterns");
  // Removing row 1 of the two lanterns matches leaves one disc to print.
  Find<QListWidget>(wizard, "matches")->item(1)->setSelected(true);
  Find<QPushButton>(wizard, "remove")->click();
  wizard.next();
  Find<QListWidget>(wizard, "formats")->setCurrentRow(0);
  Find<QLineEdit>(wizard, "footer")->setText(QStringLiteral("Sheet {PAGE}"));
  wizard.accept();  // "&Print"
  EXPECT_EQ(settings.reportFormat, 0);
  // Prints through the runner into the pdf path. The text checks the list layout, the footer with
  // {PAGE} filled in, and the total.
  ASSERT_TRUE(PrintMatches(context, wizard.Matches(), &wizard));
  EXPECT_EQ(runs.back(), QStringLiteral("Printing Report..."));
  const std::string text = report::testing::PdfText(pdf);
  EXPECT_NE(text.find("Disc Title"), std::string::npos);  // the list layout
  EXPECT_NE(text.find("Sheet 1"), std::string::npos);
  EXPECT_NE(text.find("Total: 1 discs"), std::string::npos);
  EXPECT_EQ(wizard.Matches().size(), 1u);
  EXPECT_NE(text.find(wizard.Matches()[0].Title), std::string::npos);
}

TEST_F(PrintWizardTest, APrintThatCannotStartIsToldAndACancelledOneIsNot) {
  std::vector<db::CIndexObject> one{database.Index().ViewAt(0).ToObject()};
  printerChosen = false;
  // With no printer chosen, the print returns false without running any worker.
  EXPECT_FALSE(PrintMatches(context, one, nullptr));  // printer dialog cancelled
  EXPECT_TRUE(runs.empty());
  printerChosen = true;
  cancelNextRun = true;
  // A cancelled print returns false, shows no error and leaves no PDF.
  EXPECT_FALSE(PrintMatches(context, one, nullptr));
  EXPECT_TRUE(prompter.Texts(test::FakePrompter::Kind::Error).empty());
  EXPECT_FALSE(std::filesystem::exists(pdf));
  cancelNextRun = false;
  // An output folder that does not exist makes the print fail, and the error is shown.
  pdf = "/nonexistent-folder/printed.pdf";
  EXPECT_FALSE(PrintMatches(context, one, nullptr));
  EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Error), std::vector<std::string>{"Unable to print. Please check your Printer and try again."});
}

}  // namespace
}  // namespace kv::dialogs
