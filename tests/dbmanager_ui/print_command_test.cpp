// The Print command as the player runs it: the wizard over the player's database, the report on
// the chosen printer, the report options kept through the settings session.

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QWizard>

#include "player/dialogs/dbmanager/print_command.h"
#include "player/dialogs/print_wizard.h"
#include "tests/dbmanager_ui/manager_fixture.h"
#include "tests/report/pdf_tools.h"

namespace kv::dialogs::testing {
namespace {

class PrintCommandTest : public ManagerTest {
 protected:
  PrintCommandTest() {
    context->choosePrinter = [this](QWidget*) -> std::unique_ptr<QPrinter> {
      ++printersChosen;
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(pdf.string()));
      return printer;
    };
  }

  // Step 1 with `artist`, step 2 as found, step 3 with `footer`; then `finish` (Print or Cancel).
  void AnswerWizard(const char* artist, const char* footer, QWizard::WizardButton finish) {
    Then([=](QDialog& d) {
      auto& wizard = static_cast<QWizard&>(d);
      wizard.show();
      Child<QLineEdit>(wizard, "artist")->setText(QString::fromLatin1(artist));
      wizard.next();
      EXPECT_EQ(wizard.currentId(), PrintWizard::kMatches);
      wizard.next();
      EXPECT_EQ(wizard.currentId(), PrintWizard::kOptions);
      Child<QLineEdit>(wizard, "footer")->setText(QString::fromLatin1(footer));
      if (finish == QWizard::CancelButton)
        wizard.reject();
      else
        wizard.button(finish)->click();
      return wizard.result();
    });
  }

  test::ScratchDir out;
  std::filesystem::path pdf = out / "printed.pdf";
  int printersChosen = 0;
};

TEST_F(PrintCommandTest, PrintsTheFoundDiscsAndKeepsTheOptionsAndCriteria) {
  Save(0xA1, 1, "Night Lights", "Lanterns");
  Save(0xA2, 2, "Day Songs", "Somebody Else");
  AnswerWizard("LANTERNS", "Sheet {PAGE}", QWizard::FinishButton);
  RunPrintCommand(*context, nullptr);

  EXPECT_EQ(printersChosen, 1);
  const std::string text = report::testing::PdfText(pdf);
  EXPECT_NE(text.find("Night Lights"), std::string::npos) << text;
  EXPECT_EQ(text.find("Day Songs"), std::string::npos) << text;
  EXPECT_NE(text.find("Sheet 1"), std::string::npos) << text;
  EXPECT_EQ(session->Current().reportFooter, "Sheet {PAGE}");
  EXPECT_EQ(memory.printCriteria.Artist, "lanterns");
  // The database is free again: the player's next save goes through.
  EXPECT_FALSE(Database().Owner().LongStepRunning());
  Save(0xA3, 3, "After", "Lanterns");
}

TEST_F(PrintCommandTest, CancelPrintsNothingButKeepsTheOptionsOfTheLastStep) {
  Save(0xB1, 1, "Only", "Lanterns");
  AnswerWizard("lanterns", "Kept {PAGE}", QWizard::CancelButton);
  RunPrintCommand(*context, nullptr);
  EXPECT_EQ(printersChosen, 0);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(session->Current().reportFooter, "Kept {PAGE}");
}

}  // namespace
}  // namespace kv::dialogs::testing
