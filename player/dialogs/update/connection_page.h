#pragma once
// "Ready to Update": the proxy and FTP firewall values the online update connects with, prefilled
// from the settings. " &Update Now >> " accepts (the command stores the entries back), " Cancel "
// ends the command. The proxy and firewall fields are enabled only while "I'm connected to Internet
// through a Proxy/Firewall" is checked. User-interface thread only.

#include <QDialog>

#include <cstdint>
#include <string>

#include "player/settings/settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kv::dialogs {

// The nine values of the page, as the settings hold them.
struct ConnectionEntries {
  std::int32_t useProxy = 0;
  std::string proxyAddress;
  std::int32_t proxyPort = 0;
  std::int32_t useProxyAuthentication = 0;
  std::string proxyAuthenticationLogin;
  std::string proxyAuthenticationPassword;
  std::int32_t proxyFtpAuthenticationType = 0;
  std::string proxyAddressFtp;
  std::int32_t proxyPortFtp = 0;
};

ConnectionEntries ConnectionEntriesFrom(const settings::Settings& s);
void StoreConnectionEntries(const ConnectionEntries& entries, settings::Settings& s);

class CConnectionPage final : public QDialog {
  Q_OBJECT

 public:
  explicit CConnectionPage(const ConnectionEntries& entries, QWidget* parent = nullptr);

  // What the page holds now. A check box left as it was keeps its stored value (UseProxy may be -1,
  // "on, imported without a switch").
  ConnectionEntries Entries() const;

 private:
  void FollowProxyBox();

  ConnectionEntries initial_;
  QCheckBox* useProxy_;
  QLineEdit* proxyAddress_;
  QSpinBox* proxyPort_;
  QCheckBox* useAuthentication_;
  QLineEdit* login_;
  QLineEdit* password_;
  QComboBox* firewallType_;
  QLineEdit* firewallAddress_;
  QSpinBox* firewallPort_;
  QPushButton* updateNow_;
};

}  // namespace kv::dialogs
