#pragma once
// The database windows over a real database in a scratch folder, the program's settings of the
// test's own HOME (so kvcd, run beside, reads what the windows stored), a scripted prompter, the
// workers run to their end at once, and modal dialogs answered by a script.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/database/database.h"
#include "player/dialogs/dbmanager/command_context.h"
#include "player/dialogs/dbmanager/pack_command.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"

namespace kv::dialogs::testing {

QApplication& App();

// Copies every regular file of `from` into `to` (created).
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

class ManagerTest : public ::testing::Test {
 protected:
  ManagerTest();
  ~ManagerTest() override;

  // The database, opened as the player opens it.
  app::PlayerDatabase& Database() { return *database_; }
  db::Database& Discs() { return database_->Database(); }
  // A disc with ids, texts, `tracks` tracks of `seconds` seconds each, saved.
  void Save(std::int32_t cddbId, std::int32_t internalId, const std::string& title, const std::string& artist,
            const std::string& category = "rock", int tracks = 2, int seconds = 200);
  // Closes and opens the database again (as the next start would).
  void Reopen();

  // Answers the next modal dialog: the function gets the dialog and returns its result.
  void Then(std::function<int(QDialog&)> answer) { dialogs.push_back(std::move(answer)); }

  test::ScratchDir data;
  std::unique_ptr<app::SettingsSession> session;
  test::FakePrompter prompter;
  DatabaseCommandsMemory memory;
  std::deque<std::function<int(QDialog&)>> dialogs;
  std::vector<QString> runs;  // titles of the workers run
  bool cancelNextRun = false;
  std::vector<std::string> edits;  // the artist of every copy the disc editor was given
  std::function<bool(db::CDisqueObject&)> editDisc;
  std::unique_ptr<DatabaseCommandContext> context;
  std::unique_ptr<WindowPackNow> windowPack;  // outlives the database that may call it

 private:
  std::unique_ptr<app::PlayerDatabase> database_;
};

template <typename T>
T* Child(QObject& parent, const char* name) {
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

}  // namespace kv::dialogs::testing
