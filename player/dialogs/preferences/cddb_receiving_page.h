#pragma once
// The "CDDB Receiving" page of the preferences: the server (a list of the known sites and the
// address box, each selecting the other), the list update and the server test (run by the sheet),
// the proxy with its authentication, and the automatic lookup of new discs.
//
// The proxy host, "P&ort" and "Proxy &Authentication:" are enabled only while "Co&nnect through
// proxy:" is checked; the login and password only while both boxes are checked.
// User-interface thread only.

#include <QWidget>

#include <functional>

#include "player/cddb/cddb_lists.h"
#include "player/settings/settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::dialogs {

class SiteBox;

class CddbReceivingPage final : public QWidget {
 public:
  explicit CddbReceivingPage(QWidget* parent = nullptr);

  // The sheet loads the settings, then fills the list; each step (and every refill) selects the site
  // matching the address box, so either order ends the same.
  void Load(const settings::Settings& s);
  void FillSites(const cddb::SiteList& sites);
  void Store(settings::Settings& s) const;
  // `stored` with the page's proxy choice in place of "UseProxy", "ProxyAddress" and "ProxyPort"
  // (the authentication stays the stored one): what the list update and the server test use.
  settings::Settings WithPageProxy(const settings::Settings& stored) const;
  // The address box's text without surrounding blanks, as the list matches it (Windows-1252).
  std::string ServerAddress() const;

  void OnUpdateList(std::function<void()> run) { updateList_ = std::move(run); }
  void OnTestServer(std::function<void()> run) { testServer_ = std::move(run); }

  SiteBox& Sites() { return *sites_; }
  QLineEdit& Server() { return *server_; }
  QPushButton& UpdateButton() { return *update_; }
  QPushButton& TestButton() { return *test_; }
  QCheckBox& UseProxy() { return *useProxy_; }
  QLineEdit& ProxyHost() { return *proxyHost_; }
  QLineEdit& ProxyPort() { return *proxyPort_; }
  QLabel& ProxyPortLabel() { return *portLabel_; }
  QCheckBox& UseAuthentication() { return *useAuthentication_; }
  QLineEdit& Login() { return *login_; }
  QLabel& LoginLabel() { return *loginLabel_; }
  QLineEdit& Password() { return *password_; }
  QLabel& PasswordLabel() { return *passwordLabel_; }
  QCheckBox& AutoQuery() { return *autoQuery_; }

 private:
  void FollowProxyBoxes();
  int PagePort() const;

  SiteBox* sites_;
  QLineEdit* server_;
  QPushButton* update_;
  QPushButton* test_;
  QCheckBox* useProxy_;
  QLineEdit* proxyHost_;
  QLabel* portLabel_;
  QLineEdit* proxyPort_;
  QCheckBox* useAuthentication_;
  QLabel* loginLabel_;
  QLineEdit* login_;
  QLabel* passwordLabel_;
  QLineEdit* password_;
  QCheckBox* autoQuery_;
  std::function<void()> updateList_;
  std::function<void()> testServer_;
  bool selecting_ = false;
};

}  // namespace kv::dialogs
