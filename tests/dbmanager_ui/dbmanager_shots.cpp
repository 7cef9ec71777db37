// dbmanager_shots OUTDIR: pictures of the database manager and the database commands' windows over
// a few hundred made-up discs (offscreen), as OUTDIR/*.png.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QRadioButton>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/time.h>

#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/database/database.h"
#include "player/database/import_scan.h"
#include "player/database/pack.h"
#include "player/dialogs/dbmanager/database_manager.h"
#include "player/dialogs/dbmanager/export_wizard.h"
#include "player/dialogs/dbmanager/import_command.h"
#include "player/dialogs/dbmanager/manager_lists.h"
#include "player/dialogs/dbmanager/search_command.h"
#include "player/dialogs/dbmanager/small_dialogs.h"
#include "player/ui/progress_dialog.h"
#include "player/ui/qt_text.h"
#include "tests/report/sample_discs.h"
#include "tests/support/fake_prompter.h"

namespace {

using namespace kv;

// The folder the pictures are written to, set from the only argument before the first Shot.
std::filesystem::path out;

// Shows the window and lets pending events run, so layout and painting are done before grab()
// renders it; a picture that cannot be saved ends the program with status 1, and each saved path
// is printed on its own line.
void Shot(QWidget& window, const char* name) {
  window.show();
  QApplication::processEvents();
  const std::string file = (out / (std::string(name) + ".png")).string();
  if (!window.grab().save(QString::fromStdString(file))) std::exit(1);
  std::printf("%s\n", file.c_str());
}

}  // namespace

// Takes exactly one argument, the output folder; any other count prints the usage and returns 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dbmanager_shots OUTDIR\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The platform variable is set before the application is made, as Qt picks its platform then;
  // the 0 keeps a platform the caller already set.
  QApplication app(argc, argv);
  out = argv[1];
  // A fixed folder, so the pictures that show a path stay the same from run to run.
  const std::filesystem::path work = std::filesystem::temp_directory_path() / "kvcd-dbmanager-shots";
  // Cleared first so that files left by an earlier run cannot reach these windows.
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const std::filesystem::path data = work / "data";
  // Three hundred made-up discs are written into the data folder before the database is opened
  // over it.
  if (!report::testing::WriteSampleDatabase(data, 300)) return 1;

  test::FakePrompter prompter;
  prompter.answer = false;
  auto session = app::SettingsSession::OpenProgram();
  app::PlayerDatabase database(*session, prompter, nullptr, data);
  if (!database.Open()) return 1;
  dialogs::DatabaseCommandsMemory memory;
  // The worker hook ignores the titles and runs the body through RunAndWait, so a command's work
  // is finished when the call that started it returns.
  dialogs::DatabaseCommandContext context{
      database, *session, prompter, memory,
      [](const QString&, const QString&, const std::string&, std::function<void(platform::WorkerBlock&)> body,
         platform::WorkerBlock& block) { platform::RunAndWait(block, std::move(body)); },
      nullptr, [](QWidget*) {}};

  {
    // Opened on the artist with the most discs, so that both lists fill.
    std::string busiest;
    // Strictly greater keeps the first artist on a tie; if no artist has more than zero discs, the
    // name stays empty.
    int most = 0;
    for (const db::CArtisteObject& a : database.Database().BuildArtistList(false))
      if (a.DiscCount > most) {
        most = a.DiscCount;
        busiest = a.Name;
      }
    dialogs::DatabaseManager manager(context, dialogs::DiscToShow{0, 0, busiest});
    manager.resize(760, 460);
    Shot(manager, "manager");
    // Turned off again after its picture, so the windows that follow are made with the setting
    // off.
    manager.SetSortOnLastName(true);
    Shot(manager, "manager-sort-on-last-name");
    manager.SetSortOnLastName(false);
    QStringList items;
    // The delete confirmation lists the same item texts the disc list shows, one for each disc of
    // the opened artist.
    for (const auto& disc : manager.Discs().Discs()) items << ui::FromAnsi(dialogs::DiscItemTitle(disc));
    dialogs::ConfirmDeleteDialog confirm(QString::fromLatin1(dialogs::kDeletingDiscsTitle),
                                         QString::fromLatin1(dialogs::kDeletingDiscsText), items);
    Shot(confirm, "delete-discs");
    dialogs::ArtistPropertiesDialog artist(ui::FromAnsi(busiest), manager.Discs().Discs());
    Shot(artist, "artist-properties");
  }
  {
    db::SearchCriteria criteria;
    criteria.Category = "rock";
    dialogs::SearchCriteriaDialog step1(criteria);
    Shot(step1, "search-step-1");
    // The search runs through the context's worker hook, so the results are complete before the
    // second page is made from them.
    auto found = dialogs::SearchCopies(context, criteria, dialogs::kSearchingDialogTitle);
    dialogs::SearchResultsDialog step2(std::move(*found));
    Shot(step2, "search-step-2");
  }
  {
    const std::filesystem::path ini = work / "cdplayer.ini";
    std::FILE* f = std::fopen(ini.c_str(), "wb");
    if (!f) return 1;
    // Two sections with CRLF line ends give the import scan something to list.
    std::fputs("[3A0B5C12]\r\nartist=Kite Theory\r\ntitle=Paper Sky\r\nnumtracks=2\r\n0=Paper Sky\r\n1=Updraft\r\n"
               "[1B2C3D4E]\r\nartist=Hollow Oak\r\ntitle=The Valley\r\nnumtracks=1\r\n0=The Valley\r\n", f);
    std::fclose(f);
    // A fixed date, so the picture only changes when the dialog does.
    const struct timeval times[2] = {{1055683804, 0}, {1055683804, 0}};
    ::utimes(ini.c_str(), times);
    db::ImportScan scan;
    platform::WorkerBlock block;
    // Fills scan from the file; the options dialog is then made from the filled scan.
    db::ScanImportFile(ini, block, scan);
    dialogs::ImportOptionsDialog options(ini, scan);
    Shot(options, "import-options");
  }
  {
    dialogs::ExportWizard wizard(context);
    wizard.resize(560, 500);
    wizard.show();  // the first page takes the run's criteria as it shows
    // Typed after show(): the first page takes its criteria when it is shown and would replace a
    // text set earlier.
    wizard.findChild<QLineEdit*>(QStringLiteral("category"))->setText(QStringLiteral("jazz"));
    Shot(wizard, "export-step-1");
    // Each next() moves one page on; the CSV choice and the file name are set on the third page
    // before its picture.
    wizard.next();
    Shot(wizard, "export-step-2");
    wizard.next();
    wizard.findChild<QRadioButton*>(QStringLiteral("csv"))->setChecked(true);
    wizard.findChild<QLineEdit*>(QStringLiteral("file"))->setText(QStringLiteral("/home/ann/Desktop/jazz.csv"));
    Shot(wizard, "export-step-3");
  }
  {
    platform::WorkerBlock block;
    block.total = 400;
    block.progress = 150;
    // Progress is preset to 150 of 400; the operation's body does no work and only waits, in 5 ms
    // sleeps, until the block is told to stop.
    ui::ProgressDialog progress(block,
                                ui::ProgressDialog::Operation{QString::fromLatin1(db::kPackDialogTitle),
                                                              QString::fromLatin1(db::kPackProgressText), 0,
                                                              [](platform::WorkerBlock& b) {
                                                                while (!b.ShouldStop()) QThread::msleep(5);
                                                              }},
                                prompter);
    Shot(progress, "pack-progress");
    progress.Poll();
    // Saved under the same name, so the file left on disk is the picture taken after Poll().
    Shot(progress, "pack-progress");
  }
  // The scratch folder is removed on success; the early returns leave it for the next run to
  // clear.
  std::filesystem::remove_all(work);
  return 0;
}
