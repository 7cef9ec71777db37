// kvcd report, run as a program on the made-up collection.

#include <gtest/gtest.h>

#include "tests/support/kvcd_runner.h"
#include "tests/report/pdf_tools.h"
#include "tests/report/sample_discs.h"
#include "tests/support/test_support.h"

namespace kv::report {
namespace {

using namespace testing;

// Each test gets a sample database written into its own scratch data folder, plus a second folder
// for the PDF output.
class KvcdReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(WriteSampleDatabase(data.path()));
  }
  test::KvcdRun Report(const std::string& args) {
    // Every run points at the scratch data folder; the folder and other paths are wrapped in
    // single quotes within the argument string.
    return test::RunKvcd("--data-dir '" + data.str() + "' report " + args);
  }
  test::ScratchDir data, out;
  // Initialised from `out`, which is declared before it, so `out` already exists.
  std::filesystem::path pdf = out / "discs.pdf";
};

TEST_F(KvcdReportTest, PrintsTheDiscsFoundInTheChosenFormat) {
  // Format 4 is the detailed one, and the artist filter keeps two discs that fit on one page.
  const test::KvcdRun r = Report("--format 4 --artist lanterns --pdf '" + pdf.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2 disc(s), 1 page(s) written to " + pdf.string() + "\n");
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Harbour Lights"), std::string::npos);
  EXPECT_NE(text.find("Night Ferry"), std::string::npos);
  // A disc that does not match the artist filter is not printed.
  EXPECT_EQ(text.find("Blue Hours"), std::string::npos);
  EXPECT_NE(text.find("Recorded at Saltmarsh Studios"), std::string::npos);  // detailed: extended data
  EXPECT_NE(text.find("Custom Play List (3 Tracks"), std::string::npos);
  EXPECT_NE(text.find("Total: 2 discs"), std::string::npos);
}

TEST_F(KvcdReportTest, OptionsOnTheCommandLineWinOverTheSettings) {
  // The stored footer and extended-data settings apply when the command line does not override
  // them.
  ASSERT_EQ(test::RunKvcd("settings set misc ReportFooter 'Sheet {PAGE}'").status, 0);
  ASSERT_EQ(test::RunKvcd("settings set misc ReportExtendedData 0").status, 0);
  const test::KvcdRun r = Report("--format 4 --artist lanterns --pdf '" + pdf.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Sheet 1"), std::string::npos);
  EXPECT_EQ(text.find("Recorded at Saltmarsh Studios"), std::string::npos);
  // The same options given on the command line win over the stored settings for this run only.
  ASSERT_EQ(Report("--format 4 --artist lanterns --extended 1 --header-footer 0 --pdf '" + pdf.string() + "'").status,
            0);
  text = PdfText(pdf);
  EXPECT_NE(text.find("Recorded at Saltmarsh Studios"), std::string::npos);
  EXPECT_EQ(text.find("Sheet 1"), std::string::npos);
  // The settings stay as they were: the options given on the command line are not written back.
  const std::string stored = "\n" + test::RunKvcd("settings").out;
  // ReportFormat stays 2 although each run asked for format 4.
  for (const char* line : {"misc\\ReportExtendedData=0\n", "misc\\ReportPrintHeaderFooter=1\n",
                           "misc\\ReportFormat=2\n", "misc\\ReportFooter=Sheet {PAGE}\n"})
    EXPECT_NE(stored.find(std::string("\n") + line), std::string::npos) << line << " in\n" << stored;
}

TEST_F(KvcdReportTest, FailuresExitWithAReason) {
  struct Case {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"--format 9 --pdf x.pdf", 2, "--format takes 0 to 5"},
      {"--format 1", 2, "usage:"},
      {"--group-category 2 --pdf x.pdf", 2, "--group-category takes 0 or 1"},
      {"--paper a3 --pdf x.pdf", 2, "--paper takes a4 or letter"},
      {"--bogus 1 --pdf x.pdf", 2, "unknown option --bogus"},
      {"--title 'no such disc' --pdf '" + pdf.string() + "'", 1, "No match found."},
      {"--pdf '/nonexistent-folder/x.pdf'", 1, "cannot write the report to /nonexistent-folder/x.pdf"},
  };
  // Bad options exit with 2 and runtime failures with 1; none of them leaves a PDF behind.
  for (const Case& c : cases) {
    const test::KvcdRun r = Report(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(pdf)) << c.args;
  }
  // The output folder holds no database, so the run fails before printing.
  const test::KvcdRun none = test::RunKvcd("--data-dir '" + out.str() + "' report --pdf '" + pdf.string() + "'");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no database in"), std::string::npos);
}

TEST_F(KvcdReportTest, HelpListsTheCommand) {
  // The command's usage appears in the general help.
  EXPECT_NE(test::RunKvcd("--help").out.find("report [--format 0..5]"), std::string::npos);
}

}  // namespace
}  // namespace kv::report
