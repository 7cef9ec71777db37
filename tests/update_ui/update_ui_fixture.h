#pragma once
// What the update page tests share: settings in memory, the update servers on 127.0.0.1 (our
// gateway as the HTTP proxy answering "cgi-bin/upgrade", pyftpdlib holding signed packages), the
// command's context pointed at them, and answering the modal pages as they show.

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry_memory.h"
#include "platform/secret_store.h"
#include "player/app/settings_mappings.h"
#include "player/app/settings_session.h"
#include "player/dialogs/update/connection_page.h"
#include "player/dialogs/update/progress_page.h"
#include "player/dialogs/update/update_command.h"
#include "tests/cddb/gateway.h"
#include "tests/cddb_ui/cddb_ui_fixture.h"
#include "tests/net/child_process.h"
#include "tests/net/python_servers.h"
#include "tests/net/update_test_util.h"

namespace kv::dialogs::testing {

inline const std::string kPatchProgram = "#!/bin/sh\necho \"patched $1\" > \"$(dirname \"$0\")/applied\"\n";

struct MemorySettings {
  std::shared_ptr<platform::MemoryHiveStorage> storage = std::make_shared<platform::MemoryHiveStorage>();
  platform::Registry registry{storage};
  std::unique_ptr<platform::SecretStore> secrets = platform::MakeSessionSecretStore();
  app::SettingsSession session{registry, *secrets};
};

struct UpdateServers {
  UpdateServers() : ftp(ftpRoot.path(), test::kUpdateUser, test::kUpdatePassword) {}
  // The gateway's two answers; the package 0250-0300 signed by our key unless told otherwise.
  bool Start(const std::string& version, const std::string& access = "800 Access granted",
             const std::vector<std::string>& faults = {}) {
    test::WriteFile(gateway.Entries() / "upgrade-access.txt", access + "\n");
    test::WriteFile(gateway.Entries() / "upgrade-version.txt", version + "\n");
    return gateway.Start(faults) && ftp.Start();
  }
  // The settings of a user whose proxy is the gateway, with the update account and our key.
  void Configure(app::SettingsSession& session, int proxyPort = 0) const {
    session.Change([&](settings::Settings& s) {
      s.useProxy = 1;
      s.proxyAddress = "127.0.0.1";
      s.proxyPort = proxyPort ? proxyPort : gateway.Port();
      s.updateUser = test::kUpdateUser;
      s.updatePassword = test::kUpdatePassword;
      s.updatePublicKey = key.PublicHex();
    });
  }
  // The program's own request, with the update server and its FTP port at our servers.
  net::UpdateRequest Request(const settings::Settings& s) const {
    net::UpdateRequest r = app::UpdateRequestFrom(s, "127.0.0.1");
    r.ftpPort = ftp.Port();
    r.http.limits.connectTimeout = std::chrono::seconds(5);
    r.http.limits.idleTimeout = std::chrono::seconds(10);
    r.ftpLimits.connectTimeout = std::chrono::seconds(5);
    r.ftpLimits.idleTimeout = std::chrono::seconds(10);
    r.tempFolder = temp.str();
    return r;
  }
  std::vector<std::string> TempContents() const { return test::TreeBelow(temp.path()); }

  test::SigningKey key;
  test::CddbGateway gateway;
  test::ScratchDir ftpRoot;
  test::FtpServer ftp;
  test::ScratchDir temp;
};

// What a progress page showed when its worker was done.
struct PageSeen {
  std::vector<QString> stages, marks;
  QString newVersion, downloading, received, second, mainButton;
  bool retryShown = false;
  int progress = 0;
};

inline PageSeen SeeFinished(CUpdateProgressPage& page) {
  PageSeen seen;
  for (int i = 0; i < 3; ++i) {
    seen.stages.push_back(page.findChild<QLabel*>(QStringLiteral("stage%1").arg(i))->text());
    const int mark = page.findChild<QLabel*>(QStringLiteral("mark%1").arg(i))->property("mark").toInt();
    const char* names[] = {"none", "arrow", "check", "cross"};
    seen.marks.push_back(QString::fromLatin1(names[mark]));
  }
  const auto shown = [&page](const char* name) {
    QLabel* label = page.findChild<QLabel*>(QLatin1String(name));
    return label->isHidden() ? QString() : label->text();
  };
  seen.newVersion = shown("newVersion");
  seen.downloading = shown("downloading");
  seen.received = shown("received");
  seen.second = shown("secondLine");
  seen.mainButton = page.findChild<QPushButton*>(QStringLiteral("main"))->text();
  seen.retryShown = !page.findChild<QPushButton*>(QStringLiteral("retry"))->isHidden();
  seen.progress = page.findChild<QProgressBar*>(QStringLiteral("progress"))->value();
  return seen;
}

// Answers modal windows as they become the active one, each window once, until the object goes
// (its timers go with it, so no answer outlives the test that set it up).
class ModalAnswers {
 public:
  template <typename Window>
  void Every(const QString& name, std::function<void(Window&)> answer,
             std::function<bool(Window&)> ready = nullptr) {
    auto* timer = new QTimer(&owner_);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [name, answer, ready, last = QPointer<QWidget>()]() mutable {
      auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
      if (!window || window->objectName() != name || window == last || (ready && !ready(*window))) return;
      last = window;
      answer(*window);
    });
    timer->start();
  }
  // The progress page, once its worker is done and it shows the ending.
  void EveryFinishedPage(std::function<void(CUpdateProgressPage&)> answer) {
    Every<CUpdateProgressPage>(QStringLiteral("progressPage"), std::move(answer),
                               [](CUpdateProgressPage& page) { return page.Finished(); });
  }

 private:
  QObject owner_;
};

inline void Click(QWidget& window, const char* button) {
  window.findChild<QPushButton*>(QLatin1String(button))->click();
}

}  // namespace kv::dialogs::testing
