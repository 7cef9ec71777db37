/*
 * Builds the CDDB receiving page of the preferences and moves its values between its widgets and a
 * settings::Settings. The constructor creates every widget as a child of the page, links the site
 * list and address box, forwards the two buttons to callbacks set by the owner, and lays
 * everything out in two group boxes. Load and Store copy each field between the widgets and the
 * settings, and WithPageProxy overlays only the page's proxy fields on a copy. FollowProxyBoxes
 * keeps the enabled state in step after each toggle, construction and load.
 */
#include "player/dialogs/preferences/cddb_receiving_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

#include "player/dialogs/checked_value.h"
#include "player/dialogs/preferences/site_box.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

QLineEdit* TextBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setMaxLength(std::numeric_limits<int>::max());  // a stored value longer than a default limit stays whole
  return box;
}

}  // namespace

CddbReceivingPage::CddbReceivingPage(QWidget* parent)
    : QWidget(parent),
      sites_(new SiteBox(this)),
      server_(TextBox(this)),
      update_(new QPushButton(QStringLiteral("&Update the list..."), this)),
      test_(new QPushButton(QStringLiteral("&Test the server..."), this)),
      useProxy_(new QCheckBox(QStringLiteral("Co&nnect through proxy:"), this)),
      proxyHost_(TextBox(this)),
      portLabel_(new QLabel(QStringLiteral("P&ort"), this)),
      proxyPort_(new QLineEdit(this)),
      useAuthentication_(new QCheckBox(QStringLiteral("Proxy &Authentication:"), this)),
      loginLabel_(new QLabel(QStringLiteral("&Login:"), this)),
      login_(TextBox(this)),
      passwordLabel_(new QLabel(QStringLiteral("Pass."), this)),
      password_(TextBox(this)),
      autoQuery_(new QCheckBox(QStringLiteral("&Automatically query CDDB each time a new disc is inserted."), this)) {
  proxyHost_->setObjectName(QStringLiteral("proxyHost"));
  // The validator limits typed text to whole numbers from 0 to 65535, the range of a port number.
  proxyPort_->setValidator(new QIntValidator(0, 65535, proxyPort_));
  proxyPort_->setMaximumWidth(64);
  portLabel_->setBuddy(proxyPort_);
  loginLabel_->setBuddy(login_);
  password_->setEchoMode(QLineEdit::Password);
  // Not auto-default, so focusing these buttons never makes them the dialog's default and Enter
  // does not start an update or a test.
  update_->setAutoDefault(false);
  test_->setAutoDefault(false);

  // The list and the address box select each other.
  connect(sites_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (index < 0) return;
    // The flag tells the textChanged handler below that this change came from the list, so it does
    // not search the list again for the host just picked.
    selecting_ = true;
    server_->setText(sites_->HostAt(index));
    selecting_ = false;
  });
  connect(server_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!selecting_) sites_->SelectHost(text.trimmed());
  });
  connect(useProxy_, &QCheckBox::toggled, this, [this] { FollowProxyBoxes(); });
  connect(useAuthentication_, &QCheckBox::toggled, this, [this] { FollowProxyBoxes(); });
  connect(update_, &QPushButton::clicked, this, [this] {
    // Both callbacks stay empty until the owner sets them with OnUpdateList and OnTestServer;
    // until then a click does nothing.
    if (updateList_) updateList_();
  });
  connect(test_, &QPushButton::clicked, this, [this] {
    if (testServer_) testServer_();
  });

  auto* serverGroup = new QGroupBox(QStringLiteral("CDDB Server"), this);
  auto* serverGrid = new QGridLayout(serverGroup);
  auto* serverLabel = new QLabel(QStringLiteral("&Server Address:"), serverGroup);
  serverLabel->setBuddy(server_);
  serverGrid->addWidget(sites_, 0, 0, 1, 2);
  serverGrid->addWidget(update_, 0, 2);
  serverGrid->addWidget(serverLabel, 1, 0);
  serverGrid->addWidget(server_, 1, 1);
  serverGrid->addWidget(test_, 1, 2);
  serverGrid->setColumnStretch(1, 1);

  auto* proxyGroup = new QGroupBox(QStringLiteral("Internet Access"), this);
  auto* proxyGrid = new QGridLayout(proxyGroup);
  proxyGrid->addWidget(useProxy_, 0, 0);
  proxyGrid->addWidget(proxyHost_, 0, 1);
  proxyGrid->addWidget(portLabel_, 0, 2);
  proxyGrid->addWidget(proxyPort_, 0, 3);
  proxyGrid->addWidget(useAuthentication_, 1, 0);
  auto* credentials = new QHBoxLayout;
  credentials->addWidget(loginLabel_);
  credentials->addWidget(login_, 1);
  credentials->addSpacing(8);
  credentials->addWidget(passwordLabel_);
  credentials->addWidget(password_, 1);
  proxyGrid->addLayout(credentials, 1, 1, 1, 3);
  proxyGrid->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(serverGroup);
  layout->addWidget(proxyGroup);
  layout->addWidget(autoQuery_);
  layout->addStretch(1);
  // The check boxes start unchecked and no toggled signal has fired yet, so this call sets the
  // initial disabled state of the proxy widgets.
  FollowProxyBoxes();
}

void CddbReceivingPage::FillSites(const cddb::SiteList& sites) {
  sites_->Fill(sites);
  sites_->SelectHost(server_->text().trimmed());
}

void CddbReceivingPage::Load(const settings::Settings& s) {
  server_->setText(ui::FromAnsi(s.cddbSite));
  useProxy_->setChecked(s.useProxy != 0);
  proxyHost_->setText(ui::FromAnsi(s.proxyAddress));
  proxyPort_->setText(QString::number(s.proxyPort));
  useAuthentication_->setChecked(s.useProxyAuthentication != 0);
  login_->setText(ui::FromAnsi(s.proxyAuthenticationLogin));
  password_->setText(ui::FromAnsi(s.proxyAuthenticationPassword));
  autoQuery_->setChecked(s.cddbAutoConnect != 0);
  // setText fires textChanged only when the text differs, so this explicit call selects the site
  // even when the box already held the stored address.
  sites_->SelectHost(server_->text().trimmed());
  // setChecked emits toggled only on a change, so the enabled state is refreshed here.
  FollowProxyBoxes();
}

// toInt gives 0 for an empty or non-numeric box, so a cleared port is stored as 0.
int CddbReceivingPage::PagePort() const { return proxyPort_->text().toInt(); }

std::string CddbReceivingPage::ServerAddress() const { return ui::ToAnsi(server_->text().trimmed()); }

void CddbReceivingPage::Store(settings::Settings& s) const {
  s.cddbSite = ServerAddress();
  s.useProxy = CheckedValue(*useProxy_, s.useProxy);
  s.proxyAddress = ui::ToAnsi(proxyHost_->text());
  s.proxyPort = PagePort();
  s.useProxyAuthentication = CheckedValue(*useAuthentication_, s.useProxyAuthentication);
  s.proxyAuthenticationLogin = ui::ToAnsi(login_->text());
  s.proxyAuthenticationPassword = ui::ToAnsi(password_->text());
  s.cddbAutoConnect = CheckedValue(*autoQuery_, s.cddbAutoConnect);
}

settings::Settings CddbReceivingPage::WithPageProxy(const settings::Settings& stored) const {
  // The server address, the auto query flag and all other fields keep their values from `stored`;
  // nothing is written back to the page or the settings.
  settings::Settings s = stored;
  s.useProxy = CheckedValue(*useProxy_, s.useProxy);
  s.proxyAddress = ui::ToAnsi(proxyHost_->text());
  s.proxyPort = PagePort();
  return s;
}

void CddbReceivingPage::FollowProxyBoxes() {
  const bool proxy = useProxy_->isChecked();
  // Login and password need both boxes: with the proxy off they stay disabled even if
  // authentication is checked.
  const bool credentials = proxy && useAuthentication_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{proxyHost_, portLabel_, proxyPort_, useAuthentication_})
    w->setEnabled(proxy);
  for (QWidget* w : std::initializer_list<QWidget*>{loginLabel_, login_, passwordLabel_, password_})
    w->setEnabled(credentials);
}

}  // namespace kv::dialogs
