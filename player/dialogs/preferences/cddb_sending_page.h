#pragma once
// The "CDDB Sending" page of the preferences: the mail server and the user's address that a
// submission is sent with, each with an example under it. User-interface thread only.

#include <QWidget>

#include "player/settings/settings.h"

class QLineEdit;

namespace kv::dialogs {

class CddbSendingPage final : public QWidget {
 public:
  explicit CddbSendingPage(QWidget* parent = nullptr);

  void Load(const settings::Settings& s);
  // "SmtpHost" and "Email" (the sheet splits the address again).
  void Store(settings::Settings& s) const;

  QLineEdit& SmtpHost() { return *smtp_; }
  QLineEdit& Email() { return *email_; }

 private:
  QLineEdit* smtp_;
  QLineEdit* email_;
};

}  // namespace kv::dialogs
