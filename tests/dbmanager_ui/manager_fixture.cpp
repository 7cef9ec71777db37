/*
 * Builds the fixture shared by the database window tests: one offscreen QApplication, made by a
 * gtest global environment before the tests run and destroyed after them, and a ManagerTest that
 * opens the player's database in a scratch folder and builds a command context over it. The
 * context's hooks record each worker title and each artist handed to the disc editor, and answer
 * each modal dialog with the next function queued by Then. Reopen replaces the database and, once
 * the context exists, rebuilds the context around it.
 */
#include "tests/dbmanager_ui/manager_fixture.h"

#include <cstdlib>

#include "player/database/disque_object.h"

namespace kv::dialogs::testing {

namespace {

// One QApplication per test process, on the offscreen platform, ended with the tests (so the
// sanitizers see Qt's fonts let go).
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps argc and argv by reference, so both live in this object for as long as
    // app_ does; the platform is forced to offscreen (overwrite 1) just before.
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }
  QApplication& App() { return *app_; }

 private:
  int argc_ = 1;
  char name_[24] = "test_dbmanager_ui";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Registered during static initialisation, so gtest makes the application before the first test;
// gtest owns the object and returns the pointer it was given.
QtEnvironment* const environment =
    static_cast<QtEnvironment*>(::testing::AddGlobalTestEnvironment(new QtEnvironment));

}  // namespace

QApplication& App() { return environment->App(); }

// Only the top level is copied: subfolders and other entries are skipped, and files already in
// `to` are replaced.
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  for (const auto& entry : std::filesystem::directory_iterator(from))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
}

ManagerTest::ManagerTest() {
  App();
  session = app::SettingsSession::OpenProgram();
  // Called while context is still null, so here Reopen only opens the database.
  Reopen();
  // By default the disc editor leaves the copy as it is and reports a cancel.
  editDisc = [](db::CDisqueObject&) { return false; };
  context = std::make_unique<DatabaseCommandContext>(DatabaseCommandContext{
      *database_, *session, prompter, memory,
      [this](const QString& title, const QString&, const std::string&, std::function<void(platform::WorkerBlock&)> body,
             platform::WorkerBlock& block) {
        runs.push_back(title);
        // Each run takes cancelNextRun as its cancel flag before the body starts.
        block.cancel = cancelNextRun;
        platform::RunAndWait(block, std::move(body));
      },
      [this](db::CDisqueObject& copy, QWidget*) {
        // The artist is recorded before editDisc can change the copy.
        edits.push_back(copy.Artist);
        return editDisc(copy);
      },
      nullptr, nullptr, nullptr, nullptr, nullptr,
      [this](QDialog& dialog) {
        // A dialog with no queued answer is a test failure and is rejected, so the command carries
        // on as if it had been cancelled.
        if (dialogs.empty()) {
          ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
          return int(QDialog::Rejected);
        }
        auto answer = std::move(dialogs.front());
        dialogs.pop_front();
        return answer(dialog);
      }});
}

// Every answer queued with Then must have been used by the end of the test.
ManagerTest::~ManagerTest() { EXPECT_TRUE(dialogs.empty()) << dialogs.size() << " dialog(s) never shown"; }

void ManagerTest::Reopen() {
  // The old database is closed before the same folder is opened again.
  database_.reset();
  database_ = std::make_unique<app::PlayerDatabase>(*session, prompter, nullptr, data.path());
  ASSERT_TRUE(database_->Open());
  // The context holds a reference to the database, so it is rebuilt around the new one, with every
  // other member carried over.
  if (context) context = std::make_unique<DatabaseCommandContext>(DatabaseCommandContext{
                   *database_, context->settings, context->prompter, context->memory, context->runWorker,
                   context->editDisc, context->print, context->chooseImportFile, context->chooseExportFile,
                   context->saveCurrentDisc, context->reloadCurrentDisc, context->runDialog});
}

void ManagerTest::Save(std::int32_t cddbId, std::int32_t internalId, const std::string& title,
                       const std::string& artist, const std::string& category, int tracks, int seconds) {
  db::CDisqueObject disc;
  disc.CddbId = cddbId;
  disc.InternalId = internalId;
  disc.Title = title;
  disc.Artist = artist;
  disc.Category = category;
  for (int t = 0; t < tracks; ++t) {
    db::CTrackObject track;
    track.Title = title + " track " + std::to_string(t + 1);
    track.LengthSeconds = seconds;
    // With the default 200 seconds a track reads 3:20, and two tracks give a disc length of 400
    // seconds.
    track.LengthMin = seconds / 60;
    track.LengthSec = seconds % 60;
    disc.Tracks.push_back(track);
  }
  disc.DiscLength = tracks * seconds;
  ASSERT_TRUE(Discs().SaveToDatabase(disc)) << title;
}

}  // namespace kv::dialogs::testing
