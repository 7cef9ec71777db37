/*
 * Carries the nine proxy and FTP firewall settings between the settings and a modal page through
 * ConnectionEntries. RunOnlineUpdate builds the page from ConnectionEntriesFrom, runs it, and on
 * acceptance writes Entries() back with StoreConnectionEntries, so the page itself never touches
 * the settings. The constructor fills every field from the entries and keeps a copy in initial_,
 * which Entries() consults for the two check boxes. FollowProxyBox runs once at construction and
 * on every toggle of the proxy box, so both groups are enabled only while that box is checked.
 */
#include "player/dialogs/update/connection_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "player/dialogs/checked_value.h"
#include "player/net/ftp_client.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

// QSpinBox clamps a value outside 0 to 65535 to the nearest bound, so a stored 70000 shows, and
// comes back from Entries(), as 65535.
QSpinBox* PortBox(std::int32_t value, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(0, 65535);
  box->setValue(value);
  return box;
}

// "Address: [host] Port: [n]" on one row of `form`, each label the buddy of its field.
void AddAddressRow(QFormLayout& form, const QString& addressText, QLineEdit* address, const QString& portText,
                   QSpinBox* port) {
  // The labels are created in the field's parent, the group box, so disabling the group greys them
  // along with their fields.
  QWidget* owner = address->parentWidget();
  auto* row = new QHBoxLayout;
  row->addWidget(address, 1);
  auto* portLabel = new QLabel(portText, owner);
  // With the buddy set, the label's mnemonic (such as P&ort) moves focus to the spin box.
  portLabel->setBuddy(port);
  row->addWidget(portLabel);
  row->addWidget(port);
  auto* addressLabel = new QLabel(addressText, owner);
  addressLabel->setBuddy(address);
  form.addRow(addressLabel, row);
}

}  // namespace

// ConnectionEntries is filled by position here, so this list must follow the struct's declaration
// order exactly.
ConnectionEntries ConnectionEntriesFrom(const settings::Settings& s) {
  return {s.useProxy,
          s.proxyAddress,
          s.proxyPort,
          s.useProxyAuthentication,
          s.proxyAuthenticationLogin,
          s.proxyAuthenticationPassword,
          s.proxyFtpAuthenticationType,
          s.proxyAddressFtp,
          s.proxyPortFtp};
}

// Mirrors ConnectionEntriesFrom field for field; a member added to ConnectionEntries has to be
// handled in both.
void StoreConnectionEntries(const ConnectionEntries& e, settings::Settings& s) {
  s.useProxy = e.useProxy;
  s.proxyAddress = e.proxyAddress;
  s.proxyPort = e.proxyPort;
  s.useProxyAuthentication = e.useProxyAuthentication;
  s.proxyAuthenticationLogin = e.proxyAuthenticationLogin;
  s.proxyAuthenticationPassword = e.proxyAuthenticationPassword;
  s.proxyFtpAuthenticationType = e.proxyFtpAuthenticationType;
  s.proxyAddressFtp = e.proxyAddressFtp;
  s.proxyPortFtp = e.proxyPortFtp;
}

// initial_ keeps the entries as given, so Entries() can compare the check boxes against their
// stored values.
CConnectionPage::CConnectionPage(const ConnectionEntries& entries, QWidget* parent)
    : QDialog(parent), initial_(entries) {
  setObjectName(QStringLiteral("connectionPage"));
  setWindowTitle(QStringLiteral("Ready to Update"));
  setModal(true);

  auto* intro = new QLabel(QStringLiteral("The player is about to connect to the update server, look for a newer "
                                          "version and download it."),
                           this);
  intro->setWordWrap(true);
  QFont bold = intro->font();
  bold.setBold(true);
  intro->setFont(bold);
  auto* hint = new QLabel(QStringLiteral("Check how you reach the Internet, then click 'Update Now'."), this);
  hint->setWordWrap(true);

  useProxy_ = new QCheckBox(QStringLiteral("I'm connected to Internet through a Proxy/Firewall"), this);
  useProxy_->setObjectName(QStringLiteral("useProxy"));
  // Any nonzero stored value shows as checked, the -1 the header mentions included.
  useProxy_->setChecked(entries.useProxy != 0);

  auto* proxyGroup = new QGroupBox(QStringLiteral("HTTP proxy"), this);
  // Stored strings go through ui::FromAnsi here and back through ui::ToAnsi in Entries().
  proxyAddress_ = new QLineEdit(ui::FromAnsi(entries.proxyAddress), proxyGroup);
  proxyAddress_->setObjectName(QStringLiteral("proxyAddress"));
  proxyPort_ = PortBox(entries.proxyPort, proxyGroup);
  proxyPort_->setObjectName(QStringLiteral("proxyPort"));
  useAuthentication_ = new QCheckBox(QStringLiteral("Use proxy au&thentication"), proxyGroup);
  useAuthentication_->setObjectName(QStringLiteral("useAuthentication"));
  useAuthentication_->setChecked(entries.useProxyAuthentication != 0);
  login_ = new QLineEdit(ui::FromAnsi(entries.proxyAuthenticationLogin), proxyGroup);
  login_->setObjectName(QStringLiteral("login"));
  password_ = new QLineEdit(ui::FromAnsi(entries.proxyAuthenticationPassword), proxyGroup);
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  auto* proxyForm = new QFormLayout(proxyGroup);
  AddAddressRow(*proxyForm, QStringLiteral("&Address:"), proxyAddress_, QStringLiteral("P&ort:"), proxyPort_);
  proxyForm->addRow(useAuthentication_);
  proxyForm->addRow(QStringLiteral("&Login:"), login_);
  proxyForm->addRow(QStringLiteral("Pass&word:"), password_);

  auto* firewallGroup = new QGroupBox(QStringLiteral("FTP firewall"), this);
  firewallType_ = new QComboBox(firewallGroup);
  firewallType_->setObjectName(QStringLiteral("firewallType"));
  for (int type = 0; type < net::kFirewallTypeCount; ++type)
    firewallType_->addItem(QString::fromLatin1(net::FirewallTypeLabel(type)));
  // A stored type outside 0 to kFirewallTypeCount - 1 selects the first entry, so a stored -1
  // shows as index 0 and Entries() then returns 0.
  firewallType_->setCurrentIndex(
      entries.proxyFtpAuthenticationType >= 0 && entries.proxyFtpAuthenticationType < net::kFirewallTypeCount
          ? entries.proxyFtpAuthenticationType
          : 0);
  firewallAddress_ = new QLineEdit(ui::FromAnsi(entries.proxyAddressFtp), firewallGroup);
  firewallAddress_->setObjectName(QStringLiteral("firewallAddress"));
  firewallPort_ = PortBox(entries.proxyPortFtp, firewallGroup);
  firewallPort_->setObjectName(QStringLiteral("firewallPort"));
  auto* firewallForm = new QFormLayout(firewallGroup);
  firewallForm->addRow(QStringLiteral("&Firewall Type:"), firewallType_);
  AddAddressRow(*firewallForm, QStringLiteral("Add&ress:"), firewallAddress_, QStringLiteral("&Port:"),
                firewallPort_);

  updateNow_ = new QPushButton(QStringLiteral(" &Update Now >> "), this);
  updateNow_->setObjectName(QStringLiteral("updateNow"));
  // As the default button, Enter accepts the page.
  updateNow_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral(" Cancel "), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  // accept() makes exec() return Accepted, the only case in which RunOnlineUpdate reads Entries()
  // and stores them.
  connect(updateNow_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(updateNow_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(hint);
  layout->addSpacing(6);
  layout->addWidget(useProxy_);
  layout->addWidget(proxyGroup);
  layout->addWidget(firewallGroup);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // The connection follows later toggles; the direct call then sets the starting state from the
  // stored value.
  connect(useProxy_, &QCheckBox::toggled, this, &CConnectionPage::FollowProxyBox);
  FollowProxyBox();
  setMinimumWidth(440);
}

// The proxy check box sits outside both groups, so it stays enabled and can always switch them
// back on.
void CConnectionPage::FollowProxyBox() {
  const bool on = useProxy_->isChecked();
  // The group boxes carry their labels with them.
  for (QWidget* field : {static_cast<QWidget*>(proxyAddress_->parentWidget()),
                         static_cast<QWidget*>(firewallType_->parentWidget())})
    field->setEnabled(on);
}

ConnectionEntries CConnectionPage::Entries() const {
  ConnectionEntries e;
  // Example: a stored -1 shows checked; if the box is still checked, CheckedValue gives -1 back
  // rather than 1.
  e.useProxy = CheckedValue(*useProxy_, initial_.useProxy);
  // The two addresses are trimmed of surrounding spaces; the login and password are kept exactly
  // as typed.
  e.proxyAddress = ui::ToAnsi(proxyAddress_->text().trimmed());
  e.proxyPort = proxyPort_->value();
  e.useProxyAuthentication = CheckedValue(*useAuthentication_, initial_.useProxyAuthentication);
  e.proxyAuthenticationLogin = ui::ToAnsi(login_->text());
  e.proxyAuthenticationPassword = ui::ToAnsi(password_->text());
  // The combo box holds only indexes of FirewallTypeLabel entries, so the index stored back is one
  // of those types.
  e.proxyFtpAuthenticationType = firewallType_->currentIndex();
  e.proxyAddressFtp = ui::ToAnsi(firewallAddress_->text().trimmed());
  e.proxyPortFtp = firewallPort_->value();
  return e;
}

}  // namespace kv::dialogs
