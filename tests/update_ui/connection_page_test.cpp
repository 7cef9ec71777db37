// "Ready to Update": prefilled from the settings, the nine firewall labels, the fields that follow
// the proxy box, and what " &Update Now >> " gives back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

#include "tests/update_ui/update_ui_fixture.h"

namespace kv::dialogs {
namespace {

// Each field gets its own non-default value so a field read from or written to the wrong place
// shows up; the password holds a non-ASCII byte, kept as one byte in the entries and shown as its
// UTF-8 form in the field.
ConnectionEntries Distinct() {
  return {1, "proxy.example", 3128, 1, "login", "pa\xE9ss", 4, "ftp-gate.example", 2121};
}

template <typename W>
W* Child(QWidget& page, const char* name) {
  // findChild searches all descendants by object name, so these tests rely on the page's object
  // names rather than on its layout.
  W* widget = page.findChild<W*>(QLatin1String(name));
  // A missing name is recorded as a failure that names the widget.
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

TEST(ConnectionPageTest, ShowsTheSettingsAndTheNineFirewallKinds) {
  ui::test::App();
  CConnectionPage page(Distinct());
  EXPECT_EQ(page.windowTitle(), QStringLiteral("Ready to Update"));
  EXPECT_EQ(Child<QCheckBox>(page, "useProxy")->text(),
            QStringLiteral("I'm connected to Internet through a Proxy/Firewall"));
  EXPECT_TRUE(Child<QCheckBox>(page, "useProxy")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(page, "proxyAddress")->text(), QStringLiteral("proxy.example"));
  EXPECT_EQ(Child<QSpinBox>(page, "proxyPort")->value(), 3128);
  EXPECT_TRUE(Child<QCheckBox>(page, "useAuthentication")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(page, "login")->text(), QStringLiteral("login"));
  // The single stored byte comes out as a two-byte UTF-8 sequence in the widget.
  EXPECT_EQ(Child<QLineEdit>(page, "password")->text(), QString::fromUtf8("pa\xC3\xA9ss"));
  EXPECT_EQ(Child<QLineEdit>(page, "password")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Child<QLineEdit>(page, "firewallAddress")->text(), QStringLiteral("ftp-gate.example"));
  EXPECT_EQ(Child<QSpinBox>(page, "firewallPort")->value(), 2121);
  QComboBox* types = Child<QComboBox>(page, "firewallType");
  const char* labels[] = {"None",
                          "SITE hostname",
                          "USER after logon",
                          "Proxy OPEN",
                          "Transparent",
                          "USER with no logon",
                          "USER FireID@Remotehost",
                          "USER RemoteID@remoteHost fire ID",
                          "USER remoteID@fireID@remoteHost"};
  ASSERT_EQ(types->count(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(types->itemText(i), QLatin1String(labels[i])) << i;
  // Firewall type 4 from the entries selects the fifth label, "Transparent".
  EXPECT_EQ(types->currentIndex(), 4);
  EXPECT_EQ(Child<QPushButton>(page, "updateNow")->text(), QStringLiteral(" &Update Now >> "));
  EXPECT_EQ(Child<QPushButton>(page, "cancel")->text(), QStringLiteral(" Cancel "));
  // The Update Now button is the default button, so Enter presses it.
  EXPECT_TRUE(Child<QPushButton>(page, "updateNow")->isDefault());
}

TEST(ConnectionPageTest, ProxyAndFirewallFieldsFollowTheBox) {
  ui::test::App();
  ConnectionEntries entries = Distinct();
  entries.useProxy = 0;
  CConnectionPage page(entries);
  const char* fields[] = {"proxyAddress", "proxyPort", "useAuthentication", "login",
                          "password",     "firewallType", "firewallAddress", "firewallPort"};
  // Enabled state is read through the plain QWidget, which covers the checkbox, line edits, spin
  // boxes and combo box alike.
  const auto enabled = [&](const char* name) { return page.findChild<QWidget*>(QLatin1String(name))->isEnabled(); };
  for (const char* f : fields) EXPECT_FALSE(enabled(f)) << f;
  // Toggling the proxy box on and off again checks that the fields follow each change, not just
  // the initial value.
  Child<QCheckBox>(page, "useProxy")->setChecked(true);
  for (const char* f : fields) EXPECT_TRUE(enabled(f)) << f;
  Child<QCheckBox>(page, "useProxy")->setChecked(false);
  for (const char* f : fields) EXPECT_FALSE(enabled(f)) << f;
  // The labels go grey with their fields.
  for (QGroupBox* group : page.findChildren<QGroupBox*>()) EXPECT_FALSE(group->isEnabled());
}

TEST(ConnectionPageTest, EntriesComeBackAsEditedAndKeepAnUntouchedImportedSwitch) {
  ui::test::App();
  {
    ConnectionEntries entries = Distinct();
    // With -1 and the box left alone, Entries returns -1 rather than 1, so an imported on state
    // survives a trip through the page.
    entries.useProxy = -1;  // on, imported from a system key without a switch
    CConnectionPage page(entries);
    // The password comes back as the single stored byte, not its UTF-8 form from the field.
    const ConnectionEntries back = page.Entries();
    EXPECT_EQ(back.useProxy, -1);
    EXPECT_EQ(back.proxyAuthenticationPassword, "pa\xE9ss");
    EXPECT_EQ(back.proxyFtpAuthenticationType, 4);
  }
  {
    CConnectionPage page(Distinct());
    Child<QCheckBox>(page, "useProxy")->setChecked(false);
    Child<QCheckBox>(page, "useAuthentication")->setChecked(false);
    // The address is expected back trimmed of its leading and trailing spaces.
    Child<QLineEdit>(page, "proxyAddress")->setText(QStringLiteral("  other.example "));
    Child<QSpinBox>(page, "proxyPort")->setValue(8080);
    Child<QLineEdit>(page, "login")->setText(QStringLiteral("me"));
    Child<QLineEdit>(page, "password")->setText(QStringLiteral("new"));
    Child<QComboBox>(page, "firewallType")->setCurrentIndex(8);
    Child<QLineEdit>(page, "firewallAddress")->setText(QStringLiteral("gate"));
    Child<QSpinBox>(page, "firewallPort")->setValue(21);
    const ConnectionEntries back = page.Entries();
    // The other fields are read back even with the proxy and authentication boxes off: turning
    // them off does not clear the address, login or ports.
    EXPECT_EQ(back.useProxy, 0);
    EXPECT_EQ(back.useProxyAuthentication, 0);
    EXPECT_EQ(back.proxyAddress, "other.example");
    EXPECT_EQ(back.proxyPort, 8080);
    EXPECT_EQ(back.proxyAuthenticationLogin, "me");
    EXPECT_EQ(back.proxyAuthenticationPassword, "new");
    EXPECT_EQ(back.proxyFtpAuthenticationType, 8);
    EXPECT_EQ(back.proxyAddressFtp, "gate");
    EXPECT_EQ(back.proxyPortFtp, 21);
  }
  // The nine settings and nothing else travel both ways.
  settings::Settings s;
  // updateUser is not one of the connection settings, so storing the entries must leave it as it
  // was.
  s.updateUser = "kept";
  StoreConnectionEntries(Distinct(), s);
  // Reading the settings back yields the stored values, including the non-ASCII password byte.
  const ConnectionEntries again = ConnectionEntriesFrom(s);
  EXPECT_EQ(again.proxyAddressFtp, "ftp-gate.example");
  EXPECT_EQ(again.proxyPortFtp, 2121);
  EXPECT_EQ(again.proxyAuthenticationPassword, "pa\xE9ss");
  EXPECT_EQ(s.updateUser, "kept");
}

}  // namespace
}  // namespace kv::dialogs
