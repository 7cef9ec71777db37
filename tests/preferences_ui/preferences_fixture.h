#pragma once
// What the preferences tests share: settings in memory, the program's site lists, a prompter that
// records, and ways to work the sheet's controls as a user does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include <memory>
#include <optional>

#include "player/app/cddb_site_lists.h"
#include "player/dialogs/preferences/preferences_sheet.h"
#include "tests/app/app_fixture.h"
#include "tests/cddb_ui/cddb_ui_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs::test {

struct PreferencesTest : ::testing::Test {
  PreferencesTest() { SetRememberedPreferencesPage(PreferencesPage::General); }
  // A sheet over the session, shown (at `page`, else the remembered one).
  std::unique_ptr<PreferencesSheet> Open(std::optional<PreferencesPage> page = std::nullopt);
  // Ends the sheet as OK / Cancel do; true when it closed.
  static bool Ok(PreferencesSheet& sheet);
  static void Cancel(PreferencesSheet& sheet);

  QApplication& app = ui::test::App();
  app::testing::MemorySettings memory;
  std::unique_ptr<app::SettingsSession> session = memory.Open();
  app::CddbSiteLists lists;
  kv::test::FakePrompter prompter;
  PreferencesContext context{*session, lists, &prompter};
};

using kv::test::WaitUntil;
using kv::test::WhenModalShows;

}  // namespace kv::dialogs::test
