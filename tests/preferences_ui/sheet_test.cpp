/*
 * Tests the preferences sheet through the PreferencesTest fixture by driving its Qt controls the
 * way a user would and checking the results. Most tests first seed the settings session, then call
 * Open, optionally at a given page. They then type, click or send key and wheel events, and end
 * the sheet with Ok, Cancel or the close box. Afterwards they check the session's current
 * settings, its change notifications, the remembered page and the error and information texts the
 * fake prompter collected. The fake site list, the in-memory storage with its secret store, and
 * the shell-restore hook in the context are replaced per test to reach the failure paths. Settings
 * must be changed before Open, because the values a sheet shows are the ones present when it
 * opens.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "player/dialogs/preferences/cddb_receiving_page.h"
#include "player/dialogs/preferences/cddb_sending_page.h"
#include "player/dialogs/preferences/display_page.h"
#include "player/dialogs/preferences/general_page.h"
#include "player/dialogs/preferences/preferences_command.h"
#include "player/dialogs/preferences/site_box.h"
#include "player/ui/command_ids.h"
#include "player/ui/qt_text.h"
#include "tests/preferences_ui/preferences_fixture.h"

namespace kv::dialogs::test {
namespace {

using Kind = kv::test::FakePrompter::Kind;

// Every check box of the sheet and the setting it edits.
struct CheckBinding {
  // Name of the setting, printed with each failed expectation so the failing box can be told
  // apart.
  const char* setting;
  // Reaches the box through whichever sheet is passed in, because every pass of a test opens a new
  // sheet.
  std::function<QCheckBox&(PreferencesSheet&)> box;
  // Pointer to the int32 member the box edits; the test writes it as 0 or 1 and reads it back the
  // same way.
  std::int32_t settings::Settings::*value;
};

// Builds a fresh table on each call; it covers the check boxes of the General, Display and CDDB
// Receiving pages, none from CDDB Sending.
std::vector<CheckBinding> CheckBindings() {
  return {
      {"ShowBienvenue", [](PreferencesSheet& s) -> QCheckBox& { return s.General().ShowWelcome(); },
       &settings::Settings::showBienvenue},
      {"StopOnClose", [](PreferencesSheet& s) -> QCheckBox& { return s.General().StopOnClose(); },
       &settings::Settings::stopOnClose},
      {"IgnoreOneTrackCD", [](PreferencesSheet& s) -> QCheckBox& { return s.General().IgnoreOneTrack(); },
       &settings::Settings::ignoreOneTrackCD},
      {"ShowWarning", [](PreferencesSheet& s) -> QCheckBox& { return s.General().ShowWarning(); },
       &settings::Settings::showWarning},
      {"ShowSplash", [](PreferencesSheet& s) -> QCheckBox& { return s.General().ShowSplash(); },
       &settings::Settings::showSplash},
      {"AlwaysOnTop", [](PreferencesSheet& s) -> QCheckBox& { return s.Display().AlwaysOnTop(); },
       &settings::Settings::alwaysOnTop},
      {"IconInTray", [](PreferencesSheet& s) -> QCheckBox& { return s.Display().IconInTray(); },
       &settings::Settings::iconInTray},
      {"IconInTaskBar", [](PreferencesSheet& s) -> QCheckBox& { return s.Display().IconInTaskBar(); },
       &settings::Settings::iconInTaskBar},
      {"ShowInfosInTaskBar", [](PreferencesSheet& s) -> QCheckBox& { return s.Display().InfosInTaskBar(); },
       &settings::Settings::showInfosInTaskBar},
      {"AddTootips", [](PreferencesSheet& s) -> QCheckBox& { return s.Display().Tooltips(); },
       &settings::Settings::addTootips},
      {"ScrollDisplay", [](PreferencesSheet& s) -> QCheckBox& { return s.Display().Scroll(); },
       &settings::Settings::scrollDisplay},
      {"BackShadow", [](PreferencesSheet& s) -> QCheckBox& { return s.Display().Shade(); },
       &settings::Settings::backShadow},
      {"UseProxy", [](PreferencesSheet& s) -> QCheckBox& { return s.Receiving().UseProxy(); },
       &settings::Settings::useProxy},
      {"UseProxyAuthentication", [](PreferencesSheet& s) -> QCheckBox& { return s.Receiving().UseAuthentication(); },
       &settings::Settings::useProxyAuthentication},
      {"CddbAutoConnect", [](PreferencesSheet& s) -> QCheckBox& { return s.Receiving().AutoQuery(); },
       &settings::Settings::cddbAutoConnect},
  };
}

// Each binding is checked in both directions, so a box wired to the wrong member or with inverted
// logic fails in one of the two passes.
TEST_F(PreferencesTest, EveryCheckBoxShowsItsSettingAndOkStoresIt) {
  // Pass false stores 0 everywhere, expects every box unchecked, checks them all and expects 1
  // after Ok; pass true is the mirror.
  for (const bool on : {false, true}) {
    session->Change([&](settings::Settings& s) {
      // Writes through the member pointer, so one loop seeds all the bindings with the same value.
      for (const CheckBinding& b : CheckBindings()) s.*b.value = on ? 1 : 0;
    });
    auto sheet = Open();
    for (const CheckBinding& b : CheckBindings()) {
      EXPECT_EQ(b.box(*sheet).isChecked(), on) << b.setting;
      // Each box is flipped right after its shown state is read, so Ok must store the opposite of
      // what was seeded.
      b.box(*sheet).setChecked(!on);
    }
    ASSERT_TRUE(Ok(*sheet));
    // Reads the session after Ok, which proves Ok wrote every flipped box back to its own member.
    for (const CheckBinding& b : CheckBindings()) EXPECT_EQ(session->Current().*b.value, on ? 0 : 1) << b.setting;
  }
}

// Covers the combo box, the intro field, the cursor choice, the colours and the text fields that
// the check-box table leaves out.
TEST_F(PreferencesTest, TheOtherControlsShowTheirSettingsAndOkStoresThemWithTheAddressSplitAgain) {
  session->Change([](settings::Settings& s) {
    s.lineVolume = 3;
    s.dureeIntro = 12;
    s.useInternalCursors = 0;
    // The stored colour keeps red in the low byte: 0x00804020 has red 0x20, green 0x40 and blue
    // 0x80, which is the QColor expected below.
    s.backColor = 0x00804020;
    s.cddbSite = "cddb.before.example";
    s.proxyAddress = "proxy.example";
    s.proxyPort = 3128;
    s.proxyAuthenticationLogin = "me";
    // The password is stored as single-byte text; the field is expected to show it converted to
    // the UTF-8 form given further down.
    s.proxyAuthenticationPassword = "p\xE4ss";
    s.smtpHost = "smtp.before.example";
    s.email = "someone@before.example";
    s.emailUser = "someone";
    s.emailHost = "before.example";
  });
  auto sheet = Open();
  // The mixer combo holds five lines, and its index equals the stored lineVolume: 3 selects item
  // 3, and choosing item 0 stores 0.
  EXPECT_EQ(sheet->General().MixerLine().count(), 5);
  EXPECT_EQ(sheet->General().MixerLine().itemText(2), QStringLiteral("Digital Imput Line"));
  EXPECT_EQ(sheet->General().MixerLine().currentIndex(), 3);
  EXPECT_EQ(sheet->General().Intro().text(), QStringLiteral("12"));
  // useInternalCursors 0 shows as the system-cursor button being checked; checking the internal
  // one below makes Ok store 1.
  EXPECT_TRUE(sheet->Display().SystemCursors().isChecked());
  EXPECT_EQ(sheet->Display().SystemCursors().text(), QStringLiteral("Use Windows Default Cursors"));
  EXPECT_EQ(sheet->Display().BackColour().Colour(), QColor(0x20, 0x40, 0x80));
  EXPECT_EQ(sheet->Receiving().Server().text(), QStringLiteral("cddb.before.example"));
  EXPECT_EQ(sheet->Receiving().ProxyHost().text(), QStringLiteral("proxy.example"));
  EXPECT_EQ(sheet->Receiving().ProxyPort().text(), QStringLiteral("3128"));
  EXPECT_EQ(sheet->Receiving().Login().text(), QStringLiteral("me"));
  EXPECT_EQ(sheet->Receiving().Password().text(), QString::fromUtf8("p\xC3\xA4ss"));
  // The password field masks its text; only what Ok stores is checked, not what is drawn.
  EXPECT_EQ(sheet->Receiving().Password().echoMode(), QLineEdit::Password);
  EXPECT_EQ(sheet->Sending().SmtpHost().text(), QStringLiteral("smtp.before.example"));
  EXPECT_EQ(sheet->Sending().Email().text(), QStringLiteral("someone@before.example"));

  sheet->General().MixerLine().setCurrentIndex(0);
  sheet->General().Intro().setText(QStringLiteral("60"));
  sheet->Display().InternalCursors().setChecked(true);
  sheet->Receiving().Server().setText(QStringLiteral("cddb.after.example"));
  sheet->Receiving().ProxyHost().setText(QStringLiteral("proxy.after.example"));
  sheet->Receiving().ProxyPort().setText(QStringLiteral("8080"));
  sheet->Receiving().Login().setText(QStringLiteral("you"));
  sheet->Receiving().Password().setText(QStringLiteral("secret"));
  sheet->Sending().SmtpHost().setText(QStringLiteral("smtp.after.example"));
  // The address has two "@" so that a split at the first one would give a different user and host
  // than the expected ones.
  sheet->Sending().Email().setText(QStringLiteral("first.last@mail.after@example.org"));
  ASSERT_TRUE(Ok(*sheet));

  const settings::Settings& s = session->Current();
  // Expectations below read the stored values after Ok; each one pairs with a control changed
  // above.
  EXPECT_EQ(s.lineVolume, 0);
  EXPECT_EQ(s.dureeIntro, 60);
  EXPECT_EQ(s.useInternalCursors, 1);
  EXPECT_EQ(s.backColor, 0x00804020);  // not chosen again: unchanged
  EXPECT_EQ(s.cddbSite, "cddb.after.example");
  EXPECT_EQ(s.proxyAddress, "proxy.after.example");
  EXPECT_EQ(s.proxyPort, 8080);
  EXPECT_EQ(s.proxyAuthenticationLogin, "you");
  EXPECT_EQ(s.proxyAuthenticationPassword, "secret");
  EXPECT_EQ(s.smtpHost, "smtp.after.example");
  EXPECT_EQ(s.email, "first.last@mail.after@example.org");
  EXPECT_EQ(s.emailUser, "first.last@mail.after");  // split at the last "@"
  EXPECT_EQ(s.emailHost, "example.org");
}

// Cancel must neither write nor notify, and Ok must leave alone values the player changed while
// the sheet was open.
TEST_F(PreferencesTest, OkChangesOnlyWhatTheSheetEditsInOneNotificationAndCancelNothing) {
  int told = 0;
  // The subscription object is kept for the whole test so the callback keeps counting every
  // notification the session sends.
  const app::SettingsSubscription subscription = session->Subscribe([&](const settings::Settings&) { ++told; });
  auto sheet = Open();
  sheet->Display().AlwaysOnTop().setChecked(true);
  // The sheet is cancelled with Always on top checked; the counter and the stored 0 prove nothing
  // reached the session.
  Cancel(*sheet);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(session->Current().alwaysOnTop, 0);

  sheet = Open();
  // Meanwhile the player changes values of its own.
  session->Change([](settings::Settings& s) {
    s.volume = 77;
    s.cdromUsed = 2;
  });
  // The change above notified the subscriber once; resetting the count here leaves only what Ok
  // sends.
  told = 0;
  sheet->Display().AlwaysOnTop().setChecked(true);
  ASSERT_TRUE(Ok(*sheet));
  // Exactly one notification for Ok, however many fields it writes.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(session->Current().alwaysOnTop, 1);
  EXPECT_EQ(session->Current().volume, 77);
  EXPECT_EQ(session->Current().cdromUsed, 2);
  // 888 is the port the session starts with; no control of the sheet edits it, so Ok must leave it
  // as it was.
  EXPECT_EQ(session->Current().cddbSitePort, 888);  // not the sheet's
}

// An opened sheet starts on the remembered page, and OK, Cancel and the close box each update it,
// unless Open is given a page.
TEST_F(PreferencesTest, TheRememberedPageFollowsEveryEndingUnlessTheOpenerAsksForOne) {
  auto sheet = Open();
  // With nothing chosen yet, the first sheet shows page 0, General.
  EXPECT_EQ(sheet->Tabs().currentIndex(), 0);
  const QString captions[] = {QStringLiteral("General"), QStringLiteral("Display"), QStringLiteral("CDDB Receiving"),
                              QStringLiteral("CDDB Sending")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet->Tabs().tabText(i), captions[i]);
  sheet->Tabs().setCurrentIndex(2);
  ASSERT_TRUE(Ok(*sheet));
  // Ok on page 2 makes the next Open without a page start there.
  EXPECT_EQ(Open()->Tabs().currentIndex(), 2);

  sheet = Open();
  sheet->Tabs().setCurrentIndex(1);
  // Cancel on page 1 remembers page 1, but the next Open asks for page 3, and that request wins.
  Cancel(*sheet);
  sheet = Open(PreferencesPage::CddbSending);  // the submission's way in
  EXPECT_EQ(sheet->Tabs().currentIndex(), 3);
  sheet->close();  // the close box
  // The close box stored the requested page 3, not the page 1 remembered before.
  EXPECT_EQ(RememberedPreferencesPage(), PreferencesPage::CddbSending);
}

// Cancel and the close box remember the page as OK does: the next sheet opened without a page of
// its own shows it.
TEST_F(PreferencesTest, CancelAndTheCloseBoxRememberThePageForTheNextSheet) {
  struct Case {
    const char* ending;
    int page;
  };
  // The four cases cover every page index from 0 to 3 and alternate the two endings, so neither
  // ending works only for one page.
  for (const Case c : {Case{"Cancel", 2}, Case{"close box", 3}, Case{"Cancel", 1}, Case{"close box", 0}}) {
    auto sheet = Open();
    sheet->Tabs().setCurrentIndex(c.page);
    if (std::string(c.ending) == "Cancel") {
      Cancel(*sheet);
    } else {
      // close() returns true when the close is accepted; a refusal would leave the sheet visible
      // and fail the check below.
      ASSERT_TRUE(sheet->close());
    }
    // Both endings must actually hide the sheet, not only store the page.
    EXPECT_FALSE(sheet->isVisible()) << c.ending;
    EXPECT_EQ(static_cast<int>(RememberedPreferencesPage()), c.page) << c.ending;
    EXPECT_EQ(Open()->Tabs().currentIndex(), c.page) << c.ending;
  }
}

// The user's ways of changing the page (a click on a tab, the arrow keys on the tab bar, Ctrl+Tab,
// the wheel) are refused with the message before the tab bar moves: the other page never shows.
TEST_F(PreferencesTest, AnInvalidIntroDurationRefusesThePageChangeBeforeThePageChanges) {
  // The General page is shown and its intro field made invalid before each way of leaving it is
  // tried.
  const std::string told = "Please enter an integer between 1 and 60.";
  auto sheet = Open();
  QTabBar& bar = *sheet->Tabs().tabBar();
  // Counts currentChanged, so a page that switched and was switched back would still be caught.
  QSignalSpy changes(&sheet->Tabs(), &QTabWidget::currentChanged);
  QLineEdit& intro = sheet->General().Intro();
  // "0" is below the range 1 to 60, so each try below must be refused.
  intro.setText(QStringLiteral("0"));
  const std::vector<std::pair<const char*, std::function<void()>>> tries = {
      {"click", [&] { QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(2).center()); }},
      {"right arrow", [&] { QTest::keyClick(&bar, Qt::Key_Right); }},
      {"ctrl+tab", [&] { QTest::keyClick(&sheet->Tabs(), Qt::Key_Tab, Qt::ControlModifier); }},
      {"wheel", [&] {
         // One notch of the wheel (angle delta -120) over the first tab, sent directly to the tab
         // bar.
         QWheelEvent wheel(QPointF(bar.tabRect(0).center()), bar.mapToGlobal(QPointF(bar.tabRect(0).center())),
                           QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(&bar, &wheel);
       }},
  };
  for (const auto& [how, change] : tries) {
    // The messages are cleared before each try so each one must produce exactly one error of its
    // own.
    prompter.Clear();
    change();
    EXPECT_EQ(changes.count(), 0) << how;
    EXPECT_EQ(sheet->Tabs().currentIndex(), 0) << how;
    // One error per try, with the same text every time.
    EXPECT_EQ(prompter.Texts(Kind::Error), (std::vector<std::string>{told})) << how;
  }
  // A valid duration lets the same click through, without a word.
  prompter.Clear();
  // "7" lies inside 1 to 60, so the same click that was refused now moves to page 2 with one
  // change and no message.
  intro.setText(QStringLiteral("7"));
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(2).center());
  EXPECT_EQ(sheet->Tabs().currentIndex(), 2);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_TRUE(prompter.Calls().empty());
}

// Each typed value is tried twice, first as a page change in code and then as Ok, and both must
// agree on accept or refuse.
TEST_F(PreferencesTest, TheIntroDurationOutsideOneToSixtyStopsThePageChangeAndOk) {
  const std::string told = "Please enter an integer between 1 and 60.";
  struct Case {
    const char* typed;
    bool accepted;
  };
  // 0, 61 and the empty text are refused; 1 and 60, the two ends of the range, are accepted.
  for (const Case c : {Case{"0", false}, Case{"61", false}, Case{"", false}, Case{"1", true}, Case{"60", true}}) {
    prompter.Clear();
    auto sheet = Open();
    sheet->General().Intro().setText(QString::fromLatin1(c.typed));
    // A change made in code passes through the same check as a user's click.
    sheet->Tabs().setCurrentIndex(1);
    EXPECT_EQ(sheet->Tabs().currentIndex(), c.accepted ? 1 : 0) << c.typed;
    EXPECT_EQ(Ok(*sheet), c.accepted) << c.typed;
    if (c.accepted) {
      EXPECT_TRUE(prompter.Calls().empty()) << c.typed;
      // An accepted text is stored as its integer value, for example "60" as 60.
      EXPECT_EQ(session->Current().dureeIntro, std::stoi(c.typed));
      continue;
    }
    // Two errors: one for the refused page change and one for the refused Ok.
    EXPECT_EQ(prompter.Texts(Kind::Error), (std::vector<std::string>{told, told})) << c.typed;
    EXPECT_EQ(sheet->Tabs().currentIndex(), 0);
    // 10 is the session's starting duration; a refused Ok stores nothing.
    EXPECT_EQ(session->Current().dureeIntro, 10);
    // The box accepts digits only.
    sheet->General().Intro().setText(QString());
    // Typed keys go through the field's input rules: "-" and "x" are dropped, so "-4x2" leaves
    // "42".
    QTest::keyClicks(&sheet->General().Intro(), QStringLiteral("-4x2"));
    EXPECT_EQ(sheet->General().Intro().text(), QStringLiteral("42"));
    Cancel(*sheet);
  }
}

// The proxy box enables the host, port and authentication box; login and password need both boxes
// checked.
TEST_F(PreferencesTest, TheProxyFieldsFollowTheTwoCheckBoxes) {
  struct Case {
    bool proxy;
    bool authentication;
  };
  // All four combinations of the two stored flags are tried.
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    session->Change([&](settings::Settings& s) {
      s.useProxy = c.proxy;
      s.useProxyAuthentication = c.authentication;
    });
    auto sheet = Open(PreferencesPage::CddbReceiving);
    CddbReceivingPage& page = sheet->Receiving();
    const bool both = c.proxy && c.authentication;
    // Labels the failures as "00", "01", "10" or "11": the proxy flag, then the authentication
    // flag.
    const std::string which = std::to_string(c.proxy) + std::to_string(c.authentication);
    EXPECT_EQ(page.ProxyHost().isEnabled(), c.proxy) << which;
    EXPECT_EQ(page.ProxyPort().isEnabled(), c.proxy) << which;
    EXPECT_EQ(page.ProxyPortLabel().isEnabled(), c.proxy) << which;
    EXPECT_EQ(page.UseAuthentication().isEnabled(), c.proxy) << which;
    EXPECT_EQ(page.Login().isEnabled(), both) << which;
    EXPECT_EQ(page.LoginLabel().isEnabled(), both) << which;
    EXPECT_EQ(page.Password().isEnabled(), both) << which;
    EXPECT_EQ(page.PasswordLabel().isEnabled(), both) << which;
    Cancel(*sheet);
  }
  // Unchecking the proxy disables the authentication fields though their own box stays checked.
  auto sheet = Open(PreferencesPage::CddbReceiving);
  CddbReceivingPage& page = sheet->Receiving();
  ASSERT_TRUE(page.Login().isEnabled());
  page.UseProxy().setChecked(false);
  EXPECT_TRUE(page.UseAuthentication().isChecked());
  EXPECT_FALSE(page.Login().isEnabled());
  EXPECT_FALSE(page.Password().isEnabled());
  EXPECT_FALSE(page.ProxyHost().isEnabled());
  // Rechecking the proxy brings back the authentication fields, because their own box stayed
  // checked.
  page.UseProxy().setChecked(true);
  EXPECT_TRUE(page.Password().isEnabled());
  page.UseAuthentication().setChecked(false);
  EXPECT_FALSE(page.Password().isEnabled());
  EXPECT_TRUE(page.ProxyHost().isEnabled());
}

// Typing an address selects the matching list row, and choosing a row writes its address into the
// field.
TEST_F(PreferencesTest, TheServerListAndTheAddressSelectEachOther) {
  // Each site is an address, a port, two more strings and a description; only the address and the
  // description are checked here.
  lists.ReplaceSites({{"cddb.one.example", 80, "N1", "E1", "First site"},
                      {"CDDB.Two.example", 8880, "", "", "Second site"}});
  // The stored site differs from the second entry only in letter case.
  session->Change([](settings::Settings& s) { s.cddbSite = "cddb.two.EXAMPLE"; });
  auto sheet = Open(PreferencesPage::CddbReceiving);
  CddbReceivingPage& page = sheet->Receiving();
  ASSERT_EQ(page.Sites().count(), 2);
  EXPECT_EQ(page.Sites().currentIndex(), 1);  // ignoring case
  EXPECT_EQ(page.Sites().DescriptionAt(0), QStringLiteral("First site"));
  // Each list row must be at least 15 pixels high.
  EXPECT_GE(page.Sites().LineHeight(), 15);

  page.Server().setText(QStringLiteral("Cddb.One.Example"));
  EXPECT_EQ(page.Sites().currentIndex(), 0);
  page.Server().setText(QStringLiteral("cddb.three.example"));
  // An address that no entry has clears the selection, giving index -1.
  EXPECT_EQ(page.Sites().currentIndex(), -1);
  page.Sites().setCurrentIndex(1);
  // setCurrentIndex alone does not emit activated, so the signal is emitted to stand for a choice
  // made in the list.
  emit page.Sites().activated(1);  // the user's choice in the list
  EXPECT_EQ(page.Server().text(), QStringLiteral("CDDB.Two.example"));
  ASSERT_TRUE(Ok(*sheet));
  // Ok stores the address in the list's own spelling, not the case-different one typed earlier.
  EXPECT_EQ(session->Current().cddbSite, "CDDB.Two.example");
}

// The address is stored as the list matches it: without the blanks around it.
TEST_F(PreferencesTest, TheServerAddressIsStoredWithoutTheBlanksAroundIt) {
  lists.ReplaceSites({{"cddb.one.example", 80, "", "", "First site"}});
  auto sheet = Open(PreferencesPage::CddbReceiving);
  CddbReceivingPage& page = sheet->Receiving();
  // Leading spaces and the trailing tab and space must not stop the list from matching.
  page.Server().setText(QStringLiteral("  cddb.one.example\t "));
  EXPECT_EQ(page.Sites().currentIndex(), 0);
  EXPECT_EQ(page.ServerAddress(), "cddb.one.example");  // what the server test contacts too
  ASSERT_TRUE(Ok(*sheet));
  EXPECT_EQ(session->Current().cddbSite, "cddb.one.example");
}

// A login, password or e-mail address that Windows-1252 cannot carry would be stored with '?' in
// place of some characters: OK names the field, shows its page and keeps the sheet open instead.
TEST_F(PreferencesTest, OkRefusesATextTheStoredFormCannotCarryAndNamesTheField) {
  // Proxy and authentication are on so the login and password fields are enabled and take text.
  session->Change([](settings::Settings& s) {
    s.useProxy = 1;
    s.useProxyAuthentication = 1;
    s.proxyAuthenticationLogin = "login-before";
    s.proxyAuthenticationPassword = "secret-before";
    s.email = "before@example.org";
  });
  struct Case {
    const char* field;
    std::function<QLineEdit&(PreferencesSheet&)> box;
    int page;
  };
  // Remembered so each case can check that even the toggled Display box was not stored by a
  // refused Ok.
  const std::int32_t tooltipsBefore = session->Current().addTootips;
  const std::vector<Case> cases = {
      {"Login", [](PreferencesSheet& s) -> QLineEdit& { return s.Receiving().Login(); }, 2},
      {"Pass.", [](PreferencesSheet& s) -> QLineEdit& { return s.Receiving().Password(); }, 2},
      {"Your e-mail address", [](PreferencesSheet& s) -> QLineEdit& { return s.Sending().Email(); }, 3},
  };
  for (const Case& c : cases) {
    prompter.Clear();
    // Opened on General, so a switch to page 2 or 3 afterwards can only come from Ok showing the
    // field's page.
    auto sheet = Open(PreferencesPage::General);
    // Flips tooltips on another page, a change the refused Ok must not store.
    sheet->Display().Tooltips().setChecked(!sheet->Display().Tooltips().isChecked());
    c.box(*sheet).setText(QString::fromUtf8("pa\xc5\x82ka-\xe2\x82\xac"));  // l with stroke has no byte; the euro sign has
    // Ok returns false and the sheet stays open.
    EXPECT_FALSE(Ok(*sheet)) << c.field;
    // The message quotes the field's label exactly as in the case table.
    EXPECT_EQ(prompter.Texts(Kind::Error),
              (std::vector<std::string>{std::string("The \"") + c.field +
                                        "\" field contains characters that cannot be stored. Please use Western "
                                        "European characters only."}))
        << c.field;
    EXPECT_EQ(sheet->Tabs().currentIndex(), c.page) << c.field;
    // Nothing stored, not even the other pages' values.
    const settings::Settings& s = session->Current();
    EXPECT_EQ(s.proxyAuthenticationLogin, "login-before");
    EXPECT_EQ(s.proxyAuthenticationPassword, "secret-before");
    EXPECT_EQ(s.email, "before@example.org");
    EXPECT_EQ(s.addTootips, tooltipsBefore) << c.field;
    // Corrected, the same sheet ends with OK; Windows-1252 letters and the euro sign are kept.
    c.box(*sheet).setText(QString::fromUtf8("\xc3\xa9t\xc3\xa9-\xe2\x82\xac"));
    // The same sheet, once corrected, ends with Ok.
    ASSERT_TRUE(Ok(*sheet)) << c.field;
    // Converts the stored single-byte text back with FromAnsi and compares it with what was typed,
    // proving no character was replaced.
    EXPECT_EQ(ui::FromAnsi(c.page == 3 ? session->Current().email
                           : std::string(c.field) == "Login" ? session->Current().proxyAuthenticationLogin
                                                             : session->Current().proxyAuthenticationPassword),
              QString::fromUtf8("\xc3\xa9t\xc3\xa9-\xe2\x82\xac"))
        << c.field;
    // Puts the seeded values back, so the next case starts from the same stored state.
    session->Change([tooltipsBefore](settings::Settings& back) {
      back.proxyAuthenticationLogin = "login-before";
      back.proxyAuthenticationPassword = "secret-before";
      back.email = "before@example.org";
      back.addTootips = tooltipsBefore;
    });
  }
}

// The display colour is kept as a hue number; opening shows a colour built from it, and Ok stores
// a hue again.
TEST_F(PreferencesTest, TheDisplayColourShowsItsHueAndStoresTheHueOfTheColourChosen) {
  // Hue 360 (or more) shows red; an untouched colour keeps the stored hue, whatever it shows.
  for (const auto& [stored, shown] : {std::pair{360, QColor(255, 0, 0)}, std::pair{150, QColor(0, 255, 127)}}) {
    // The binding is captured by value, because a lambda cannot capture a structured binding
    // directly.
    session->Change([stored = stored](settings::Settings& s) { s.displayColorHue = stored; });
    auto sheet = Open(PreferencesPage::Display);
    EXPECT_EQ(sheet->Display().DisplayColour().Colour(), shown) << stored;
    // Unchecking tooltips gives Ok something to store, while the colour itself stays untouched.
    sheet->Display().Tooltips().setChecked(false);
    ASSERT_TRUE(Ok(*sheet));
    // The untouched colour keeps 360 as 360 even though it shows as red.
    EXPECT_EQ(session->Current().displayColorHue, stored);
  }
  // Pure blue, dark blue and a pale blue from the palette or the colour dialog all store 240.
  struct Case {
    const char* what;
    int cell;  // -1: "Custom..."
  };
  // Cell 13 and cell 5 of the popup palette, and a pale blue from the colour dialog, all end as
  // hue 240.
  for (const Case c : {Case{"Blue", 13}, Case{"Dark blue", 5}, Case{"pale blue", -1}}) {
    // Every case starts from hue 150, so the stored 240 can only come from the choice made.
    session->Change([](settings::Settings& s) { s.displayColorHue = 150; });
    auto sheet = Open(PreferencesPage::Display);
    ColourButton& button = sheet->Display().DisplayColour();
    button.click();
    ASSERT_NE(button.Popup(), nullptr);
    if (c.cell >= 0) {
      button.Popup()->Cell(c.cell).click();
    } else {
      // The handler answers the colour dialog that the Custom button opens: it picks a pale blue
      // and accepts.
      WhenModalShows<QColorDialog>(QStringLiteral("customColour"), [](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(200, 200, 255));
        dialog.accept();
      });
      // Clicking Custom opens the dialog modally; the handler set up above closes it.
      button.Popup()->CustomButton().click();
    }
    ASSERT_TRUE(Ok(*sheet));
    EXPECT_EQ(session->Current().displayColorHue, 240) << c.what;
  }
}

// The colour dialog's custom colours come from the settings and go back into the sheet, but only
// Ok stores them.
TEST_F(PreferencesTest, TheCustomColoursOfTheColourDialogAreTheSettingsAndOkKeepsThem) {
  // 0x0000FF has red in the low byte, so the dialog's first custom colour must read as pure red.
  session->Change([](settings::Settings& s) { s.customColors[0] = 0x0000FF; });
  for (const bool ok : {false, true}) {
    auto sheet = Open(PreferencesPage::Display);
    QColor first;
    // The handler reads slot 0, changes slot 3 and rejects; even a rejected dialog leaves its
    // custom colours changed.
    WhenModalShows<QColorDialog>(QStringLiteral("customColour"), [&first](QColorDialog& dialog) {
      first = QColorDialog::customColor(0);
      QColorDialog::setCustomColor(3, QColor(10, 20, 30));
      dialog.reject();
    });
    ColourButton& back = sheet->Display().BackColour();
    back.click();
    back.Popup()->CustomButton().click();
    EXPECT_EQ(first, QColor(255, 0, 0));
    // Slot 3 in the sheet is QColor(10, 20, 30) in the stored order: blue 30 = 0x1E, green 20 =
    // 0x14, red 10 = 0x0A.
    EXPECT_EQ(sheet->Custom()[3], 0x1E140A);
    if (ok) {
      ASSERT_TRUE(Ok(*sheet));
    } else {
      Cancel(*sheet);
    }
    // Cancel leaves slot 3 at its starting 0, while Ok stores 0x1E140A; slot 0 keeps its value
    // either way.
    EXPECT_EQ(session->Current().customColors[3], ok ? 0x1E140A : 0) << ok;
    EXPECT_EQ(session->Current().customColors[0], 0x0000FF);
    QColorDialog::setCustomColor(3, QColor(0, 0, 0));  // the dialog's colours are program-wide
  }
}

TEST_F(PreferencesTest, TheNewBackColourIsStoredAsAWindowsColourValue) {
  auto sheet = Open(PreferencesPage::Display);
  sheet->Display().BackColour().click();
  sheet->Display().BackColour().Popup()->Cell(9).click();  // "Orange" 255, 104, 32
  ASSERT_TRUE(Ok(*sheet));
  // 255, 104, 32 packs as red 0xFF in the low byte, green 0x68 and blue 0x20 in the third byte,
  // giving 0x2068FF.
  EXPECT_EQ(session->Current().backColor, 0x2068FF);
}

// After Ok and Save, the password must appear in no hive's contents but be in the secret store,
// while the login goes to the current-user hive.
TEST_F(PreferencesTest, ThePasswordGoesToTheSecretStoreNeverIntoAHive) {
  auto sheet = Open(PreferencesPage::CddbReceiving);
  sheet->Receiving().UseProxy().setChecked(true);
  sheet->Receiving().UseAuthentication().setChecked(true);
  sheet->Receiving().Login().setText(QStringLiteral("proxyuser"));
  sheet->Receiving().Password().setText(QStringLiteral("Very-Secret-9"));
  ASSERT_TRUE(Ok(*sheet));
  session->Save();  // as the player does at its end
  for (const platform::Hive hive :
       {platform::Hive::CurrentUser, platform::Hive::LocalMachine, platform::Hive::ClassesRoot}) {
    // A hive with no contents is skipped; only the contents that exist are searched for the
    // password.
    const std::optional<std::string> bytes = memory.storage->Contents(hive);
    if (bytes) {
      EXPECT_EQ(bytes->find("Very-Secret-9"), std::string::npos);
    }
  }
  ASSERT_TRUE(memory.storage->Contents(platform::Hive::CurrentUser));
  EXPECT_NE(memory.storage->Contents(platform::Hive::CurrentUser)->find("proxyuser"), std::string::npos);
  EXPECT_EQ(memory.secrets->Lookup("ProxyAuthenticationPassword"), std::optional<std::string>("Very-Secret-9"));
  // A session opened again from the same memory reads the password back from the secret store.
  EXPECT_EQ(memory.Open()->Current().proxyAuthenticationPassword, "Very-Secret-9");  // the next run
}

// The Restore button reports success with information message 35 and reports failure with the text
// the hook returns.
TEST_F(PreferencesTest, RestoreCdPlayerHandsTheDiscsBackAndSaysSo) {
  auto sheet = Open();
  EXPECT_EQ(sheet->General().Restore().text(), QStringLiteral("&Restore CD Player..."));
  sheet->General().Restore().click();  // the shell integration of the test's own folders
  const auto calls = prompter.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, Kind::Inform);
  EXPECT_EQ(calls[0].id, 35);
  EXPECT_EQ(calls[0].text, "The system's own CD player has been restored as the default CD player!");

  prompter.Clear();
  // Swaps the restore hook for one that fails, so the second click must show the hook's own
  // message as an error.
  context.restoreCdPlayer = [] { return app::ShellChangeResult{false, 0, "The list could not be written"}; };
  sheet->General().Restore().click();
  EXPECT_EQ(prompter.Texts(Kind::Error), (std::vector<std::string>{"The list could not be written"}));
}

// The bound command opens the sheet on the remembered page: Display, index 1.
TEST_F(PreferencesTest, ThePreferencesCommandOpensTheSheetAtTheRememberedPage) {
  SetRememberedPreferencesPage(PreferencesPage::Display);
  ui::PlayerWindow window;
  BindPreferencesCommand(window, context);
  EXPECT_TRUE(window.Commands().Enabled(ui::cmd::kPreferences));
  int shown = -1;
  // The handler records the page shown and rejects the sheet, so Run returns without further
  // input.
  WhenModalShows<QDialog>(QStringLiteral("preferences"), [&shown](QDialog& dialog) {
    auto* sheet = dynamic_cast<PreferencesSheet*>(&dialog);
    // The cast fails if the dialog named "preferences" is not a PreferencesSheet; shown then stays
    // -1 and the check below fails.
    if (sheet) shown = sheet->Tabs().currentIndex();
    dialog.reject();
  });
  EXPECT_TRUE(window.Commands().Run(ui::cmd::kPreferences));
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace kv::dialogs::test
