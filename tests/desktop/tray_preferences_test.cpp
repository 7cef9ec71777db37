// The player hidden through its tray icon, then the icon turned off in the Preferences sheet: the
// window comes back and is stored as shown, so no later start hides it with no icon to bring it back.

#include <gtest/gtest.h>

#include <QCheckBox>

#include "player/app/cddb_site_lists.h"
#include "player/desktop/tray_controller.h"
#include "player/dialogs/preferences/display_page.h"
#include "player/dialogs/preferences/preferences_sheet.h"
#include "tests/desktop/desktop_fixture.h"

namespace kv::desktop {
namespace {

TEST(TrayPreferencesTest, TurningTheIconOffShowsAHiddenWindow) {
  testing::PlayerOnDesktop p;
  TrayController tray(p.window, *p.session, [] { return true; });
  tray.ShowHide();
  ASSERT_FALSE(p.window.isVisible());
  ASSERT_EQ(p.session->Current().mainWindowVisible, 0);

  app::CddbSiteLists lists;
  dialogs::PreferencesContext context{*p.session, lists, &p.prompter};
  dialogs::PreferencesSheet sheet(context, dialogs::PreferencesPage::Display);
  sheet.show();
  QCheckBox& icon = sheet.Display().IconInTray();
  ASSERT_TRUE(icon.isChecked());
  icon.click();
  sheet.accept();

  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(p.session->Current().iconInTray, 0);
  EXPECT_FALSE(tray.Tray().Shown());
  EXPECT_TRUE(p.window.isVisible());
  EXPECT_EQ(p.session->Current().mainWindowVisible, 1);
}

}  // namespace
}  // namespace kv::desktop
