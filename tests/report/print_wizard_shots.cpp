// print_wizard_shots OUTDIR: pictures of the three steps of the print wizard over the made-up
// collection (offscreen), as OUTDIR/wizard-step-N.png.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "player/dialogs/print_wizard.h"
#include "tests/report/sample_discs.h"
#include "tests/support/fake_prompter.h"

namespace {

// Every question answered No.
struct QuietPrompter : kv::test::FakePrompter {
  QuietPrompter() { answer = false; }
};

}  // namespace

// Builds a sample database in a fresh temporary folder and opens the wizard over it. Its runner
// runs each worker body and waits for it, and its printer factory always returns null, so no print
// can start from these pictures.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: print_wizard_shots OUTDIR\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const std::filesystem::path out = argv[1];
  // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/kvcd-wizard-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const std::filesystem::path data = pattern;
  if (!kv::report::testing::WriteSampleDatabase(data)) return 1;
  kv::db::Database database(data);
  database.LoadIndex();
  kv::settings::Settings settings;
  settings.reportHeader = "Compact Disc Database Report";
  settings.reportSubHeader = "Report printed by {NAME} on {DATE} - {TIME}";
  settings.reportFooter = "Printed using Corvane KV-CDPlayer - Page {PAGE}";
  settings.reportFont = "Liberation Sans";
  kv::db::SearchCriteria criteria;
  QuietPrompter prompter;
  kv::dialogs::PrintContext context{
      database, settings, criteria, prompter,
      [](const QString&, const QString&, std::function<void(kv::platform::WorkerBlock&)> body,
         kv::platform::WorkerBlock& block) { kv::platform::RunAndWait(block, std::move(body)); },
      [](QWidget*) { return std::unique_ptr<QPrinter>(); }};
  kv::dialogs::PrintWizard wizard(context);
  wizard.resize(560, 520);
  wizard.show();
  auto shot = [&](int step) {
    const std::string file = (out / ("wizard-step-" + std::to_string(step) + ".png")).string();
    // A failed save exits with status 1. Each saved path is printed on its own line.
    if (!wizard.grab().save(QString::fromStdString(file))) std::exit(1);
    std::printf("%s\n", file.c_str());
  };
  // Step 1 is shot with "rock" typed in, but the field is cleared before Next, so the search lists
  // every disc for step 2.
  wizard.findChild<QLineEdit*>(QStringLiteral("category"))->setText(QStringLiteral("rock"));
  shot(1);
  wizard.findChild<QLineEdit*>(QStringLiteral("category"))->clear();
  wizard.next();
  // Selecting item 3 gives step 2's picture a highlighted row. This needs at least four matches.
  wizard.findChild<QListWidget*>(QStringLiteral("matches"))->item(3)->setSelected(true);
  shot(2);
  wizard.next();
  shot(3);
  std::filesystem::remove_all(data);
  return 0;
}
