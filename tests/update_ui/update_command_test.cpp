// "Free &Online Update (Internet)..." end to end on the offscreen platform: the connection page,
// the progress page against the update servers of the tests (newer version, up to date, 910, a
// server not reached, unsigned and wrongly signed packages), Retry, and "&Apply Patch..." handing
// on only a patch whose signature checked out, started after the program's end.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QSpinBox>

#include <sys/wait.h>

#include <thread>

#include "player/dialogs/update/update_wiring.h"
#include "player/net/update_texts.h"
#include "tests/update_ui/update_ui_fixture.h"

namespace kv::dialogs {
namespace {

using testing::Click;
using testing::PageSeen;
using testing::SeeFinished;
using testing::UpdateServers;

const QString kError = QStringLiteral("ERROR upgrading application (see reason below)");
const QString kIncorrect = QStringLiteral("--> Incorrect server request (check data and try again).");

// One run of the command: Update Now on the connection page, then `onFinished` on the progress page.
struct CommandRun {
  testing::MemorySettings settings;
  UpdateServers servers;
  std::vector<std::string> applied;
  int connectionPages = 0;
  testing::ModalAnswers answers;  // declared last: its timers go first

  UpdateCommandContext Context() {
    return {settings.session, [this](const settings::Settings& s) { return servers.Request(s); },
            [this](const std::string& patch) { applied.push_back(patch); }};
  }
  // A package that does not compress, trickling out for many seconds, so Stop finds it under way.
  bool ServeASlowPackage() {
    test::PutPatch(servers.ftpRoot.path(), "0250-0300.kvzb", testing::kPatchProgram + "# " + test::Incompressible(300000),
                   &servers.key);
    servers.ftp.SetSendRate(16 * 1024);
    if (!servers.Start("800 03.00")) return false;
    servers.Configure(settings.session);
    return true;
  }
  void UpdateNowOnEachConnectionPage() {
    answers.Every<CConnectionPage>(QStringLiteral("connectionPage"), [this](CConnectionPage& page) {
      ++connectionPages;
      Click(page, "updateNow");
    });
  }
};

struct Outcome {
  UpdateCommandEnd end;
  PageSeen seen;
};

// Runs the command once; the progress page is left with its main button.
Outcome RunOnce(CommandRun& run) {
  run.UpdateNowOnEachConnectionPage();
  PageSeen seen;
  run.answers.EveryFinishedPage([&seen](CUpdateProgressPage& page) {
    seen = SeeFinished(page);
    Click(page, "main");
  });
  const UpdateCommandEnd end = RunOnlineUpdate(run.Context());
  return {end, seen};
}

TEST(UpdateCommandTest, ANewerVersionIsDownloadedAndHandedOnWhenApplied) {
  ui::test::App();
  CommandRun run;
  // Big enough for many receives, so the download lines have something to show.
  const std::string program = testing::kPatchProgram + "# " + std::string(300000, 'x') + "\n";
  const std::string container = test::PutPatch(run.servers.ftpRoot.path(), "0250-0300.kvzb", program, &run.servers.key);
  ASSERT_TRUE(run.servers.Start("800 03.00"));
  run.servers.Configure(run.settings.session);
  const Outcome out = RunOnce(run);

  EXPECT_EQ(out.end, UpdateCommandEnd::PatchApplied);
  EXPECT_EQ(out.seen.newVersion, QStringLiteral("A new version 3.0 is available!"));
  const QString kb = QString::fromStdString(net::KilobyteText(static_cast<long long>(container.size())));
  EXPECT_EQ(out.seen.downloading, QStringLiteral("Downloading Patch (%1)...").arg(kb));
  EXPECT_EQ(out.seen.received, QStringLiteral("%1 Received").arg(kb));
  EXPECT_EQ(out.seen.stages[2], QStringLiteral("Upgrade patch successfully downloaded!"));
  EXPECT_EQ(out.seen.second,
            QStringLiteral("Click 'Apply Patch' to quit the application, patch it and launch the new version."));
  EXPECT_EQ(out.seen.marks, (std::vector<QString>{QStringLiteral("check"), QStringLiteral("check"), QStringLiteral("check")}));
  EXPECT_EQ(out.seen.mainButton, QStringLiteral("&Apply Patch..."));
  EXPECT_FALSE(out.seen.retryShown);
  EXPECT_EQ(out.seen.progress, 100);
  ASSERT_EQ(run.applied.size(), 1u);
  EXPECT_EQ(test::ReadFile(run.applied[0]), program);
  EXPECT_EQ(run.connectionPages, 1);
}

// A downloaded patch that is not applied (the page closed with Escape) is deleted with its folder.
TEST(UpdateCommandTest, APatchNotAppliedIsDeleted) {
  ui::test::App();
  CommandRun run;
  test::PutPatch(run.servers.ftpRoot.path(), "0250-0300.kvzb", testing::kPatchProgram, &run.servers.key);
  ASSERT_TRUE(run.servers.Start("800 03.00"));
  run.servers.Configure(run.settings.session);
  run.UpdateNowOnEachConnectionPage();
  std::vector<std::string> whileShown;
  run.answers.EveryFinishedPage([&](CUpdateProgressPage& page) {
    whileShown = run.servers.TempContents();
    page.reject();
  });
  EXPECT_EQ(RunOnlineUpdate(run.Context()), UpdateCommandEnd::Closed);
  EXPECT_EQ(whileShown.size(), 2u) << "the private folder and the patch program";
  EXPECT_EQ(run.applied, std::vector<std::string>{});
  EXPECT_EQ(run.servers.TempContents(), std::vector<std::string>{});
}

TEST(UpdateCommandTest, EndingsOtherThanAPatch) {
  ui::test::App();
  test::SigningKey stranger;
  struct Case {
    const char* name;
    std::string access, version;
    int signing;  // 0 our key, 1 none, 2 another key
    bool closedProxy;
    QString first, second, button;
    std::vector<QString> marks;
  } cases[] = {
      {"up to date", "800 ok", "800 02.50", 0, false, QStringLiteral("No newer version. Your application is up to date."),
       QString(), QStringLiteral("Close"), {QStringLiteral("check"), QStringLiteral("none"), QStringLiteral("check")}},
      {"unknown product", "910 Product unknown", "800 03.00", 0, false, kError,
       QStringLiteral("--> Product does not exist (please contect us)"), QStringLiteral("&Update Later"),
       {QStringLiteral("cross"), QStringLiteral("none"), QStringLiteral("none")}},
      {"not reached", "800 ok", "800 03.00", 0, true, kError,
       QStringLiteral("--> Can't connect to server (try again later)."), QStringLiteral("&Update Later"),
       {QStringLiteral("cross"), QStringLiteral("none"), QStringLiteral("none")}},
      {"unsigned patch", "800 ok", "800 03.00", 1, false, kError, kIncorrect, QStringLiteral("&Update Later"),
       {QStringLiteral("check"), QStringLiteral("cross"), QStringLiteral("none")}},
      {"patch signed by another key", "800 ok", "800 03.00", 2, false, kError, kIncorrect,
       QStringLiteral("&Update Later"), {QStringLiteral("check"), QStringLiteral("cross"), QStringLiteral("none")}},
  };
  for (const Case& c : cases) {
    CommandRun run;
    const test::SigningKey* signer = c.signing == 0 ? &run.servers.key : c.signing == 2 ? &stranger : nullptr;
    test::PutPatch(run.servers.ftpRoot.path(), "0250-0300.kvzb", testing::kPatchProgram, signer);
    ASSERT_TRUE(run.servers.Start(c.version, c.access)) << c.name;
    run.servers.Configure(run.settings.session, c.closedProxy ? test::ClosedPort() : 0);
    const Outcome out = RunOnce(run);
    EXPECT_EQ(out.end, UpdateCommandEnd::Closed) << c.name;
    EXPECT_EQ(out.seen.stages[2], c.first) << c.name;
    EXPECT_EQ(out.seen.second, c.second) << c.name;
    EXPECT_EQ(out.seen.mainButton, c.button) << c.name;
    EXPECT_EQ(out.seen.retryShown, c.button == QStringLiteral("&Update Later")) << c.name;
    EXPECT_EQ(out.seen.marks, c.marks) << c.name;
    EXPECT_TRUE(out.seen.newVersion.isEmpty() == (c.version == "800 02.50" || c.access != "800 ok" || c.closedProxy))
        << c.name;
    EXPECT_EQ(run.applied, std::vector<std::string>{}) << c.name;
    EXPECT_EQ(run.servers.TempContents(), std::vector<std::string>{}) << c.name;
  }
}

// Retry goes back to the connection page while the server was never reached (here a wrong proxy
// port, mended on the page), and straight to a new progress page once it was.
TEST(UpdateCommandTest, RetryAsksForTheConnectionOnlyUntilTheServerWasReached) {
  ui::test::App();
  CommandRun run;
  test::PutPatch(run.servers.ftpRoot.path(), "0250-0300.kvzb", testing::kPatchProgram, &run.servers.key);
  // Version 04.00 has no package on the server: the download fails after the server was reached.
  ASSERT_TRUE(run.servers.Start("800 04.00"));
  run.servers.Configure(run.settings.session, test::ClosedPort());
  const int gatewayPort = run.servers.gateway.Port();

  std::vector<PageSeen> pages;
  int connectionPages = 0;
  run.answers.Every<CConnectionPage>(QStringLiteral("connectionPage"), [&](CConnectionPage& page) {
    if (++connectionPages == 2) page.findChild<QSpinBox*>(QStringLiteral("proxyPort"))->setValue(gatewayPort);
    Click(page, "updateNow");
  });
  run.answers.EveryFinishedPage([&](CUpdateProgressPage& page) {
    pages.push_back(SeeFinished(page));
    Click(page, pages.size() < 3 ? "retry" : "main");  // Retry twice, then leave for later
  });
  EXPECT_EQ(RunOnlineUpdate(run.Context()), UpdateCommandEnd::Closed);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].second, QStringLiteral("--> Can't connect to server (try again later)."));
  EXPECT_EQ(pages[1].second, kIncorrect) << "the download of a missing package fails";
  EXPECT_EQ(pages[2].second, kIncorrect);
  EXPECT_EQ(pages[2].newVersion, QStringLiteral("A new version 4.0 is available!"));
  EXPECT_EQ(connectionPages, 2) << "no connection page after the server was reached";
  // The mended port is the stored setting now.
  EXPECT_EQ(run.settings.session.Current().proxyPort, gatewayPort);
}

TEST(UpdateCommandTest, CancelOnTheConnectionPageEndsTheCommandAndKeepsTheSettings) {
  ui::test::App();
  CommandRun run;
  run.servers.Configure(run.settings.session, 3128);
  run.answers.Every<CConnectionPage>(QStringLiteral("connectionPage"), [](CConnectionPage& page) {
    page.findChild<QCheckBox*>(QStringLiteral("useProxy"))->setChecked(false);
    Click(page, "cancel");
  });
  EXPECT_EQ(RunOnlineUpdate(run.Context()), UpdateCommandEnd::Cancelled);
  EXPECT_EQ(run.settings.session.Current().useProxy, 1);
  EXPECT_EQ(run.settings.session.Current().proxyPort, 3128);
}

// Stop during a slow download: asked, confirmed, the page closes and nothing is left behind.
TEST(UpdateCommandTest, StopDuringTheDownloadLeavesNothing) {
  ui::test::App();
  CommandRun run;
  ASSERT_TRUE(run.ServeASlowPackage());
  run.UpdateNowOnEachConnectionPage();
  QString receivedWhenStopped;
  run.answers.Every<QMessageBox>(QStringLiteral("stopQuestion"),
                                 [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
  run.answers.Every<CUpdateProgressPage>(
      QStringLiteral("progressPage"),
      [&](CUpdateProgressPage& page) {
        receivedWhenStopped = page.findChild<QLabel*>(QStringLiteral("received"))->text();
        Click(page, "main");
      },
      [](CUpdateProgressPage& page) { return !page.findChild<QLabel*>(QStringLiteral("received"))->isHidden(); });
  EXPECT_EQ(RunOnlineUpdate(run.Context()), UpdateCommandEnd::Stopped);
  EXPECT_TRUE(receivedWhenStopped.endsWith(QStringLiteral(" Kb Received"))) << receivedWhenStopped.toStdString();
  EXPECT_EQ(run.applied, std::vector<std::string>{});
  EXPECT_EQ(run.servers.TempContents(), std::vector<std::string>{});
}

// Bytes of the package the worker has written so far into its private folder (-1 before it exists).
long long PackageBytesSoFar(const std::filesystem::path& temp) {
  std::error_code error;  // the worker may remove its folder meanwhile
  for (auto it = std::filesystem::recursive_directory_iterator(temp, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().extension() != ".kvzb") continue;
    const auto size = std::filesystem::file_size(it->path(), error);
    return error ? -1 : static_cast<long long>(size);
  }
  return -1;
}

// While the Stop question is open the worker waits, even in the middle of the download: nothing
// more arrives until the question is answered. Answered Cancel the download goes on; the second
// Stop, confirmed, ends it.
TEST(UpdateCommandTest, TheDownloadWaitsWhileTheStopQuestionIsOpen) {
  ui::test::App();
  CommandRun run;
  ASSERT_TRUE(run.ServeASlowPackage());
  run.UpdateNowOnEachConnectionPage();
  const std::filesystem::path temp = run.servers.temp.path();
  QPointer<CUpdateProgressPage> shown;
  int questions = 0;
  long long atOpen = -1, atAnswer = -1, resumedTo = -1;
  run.answers.Every<QMessageBox>(QStringLiteral("stopQuestion"), [&](QMessageBox& box) {
    if (++questions > 1) {
      box.button(QMessageBox::Ok)->click();
      return;
    }
    atOpen = PackageBytesSoFar(temp);
    // Longer than the server's pauses between bursts, so a running worker would receive meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    atAnswer = PackageBytesSoFar(temp);
    box.button(QMessageBox::Cancel)->click();
    // Once the download has gone on, Stop again.
    auto* again = new QTimer(shown);
    QObject::connect(again, &QTimer::timeout, again, [&, again] {
      const long long now = PackageBytesSoFar(temp);
      if (now <= atAnswer + 4096 || !shown) return;
      resumedTo = now;
      again->stop();
      Click(*shown, "main");
    });
    again->start(20);
  });
  run.answers.Every<CUpdateProgressPage>(
      QStringLiteral("progressPage"),
      [&](CUpdateProgressPage& page) {
        shown = &page;
        Click(page, "main");
      },
      [](CUpdateProgressPage& page) { return !page.findChild<QLabel*>(QStringLiteral("received"))->isHidden(); });
  EXPECT_EQ(RunOnlineUpdate(run.Context()), UpdateCommandEnd::Stopped);
  EXPECT_EQ(questions, 2);
  ASSERT_GT(atOpen, 0);
  // A receive already under way when the question opened may still land: one block at most.
  EXPECT_LE(atAnswer - atOpen, 4096) << "received while the question was open: " << atOpen << " to " << atAnswer;
  EXPECT_GT(resumedTo, atAnswer) << "the download went on after Cancel";
  EXPECT_EQ(run.applied, std::vector<std::string>{});
  EXPECT_EQ(run.servers.TempContents(), std::vector<std::string>{});
}

// The player's wiring: "&Apply Patch..." arms the verified patch and ends the program; the patch
// starts only after that, with the program folder as its argument. A refused package arms nothing.
TEST(UpdateCommandTest, ThePlayerStartsOnlyAVerifiedPatchAndOnlyAfterItsEnd) {
  ui::test::App();
  for (const bool signedPatch : {false, true}) {
    CommandRun run;
    test::PutPatch(run.servers.ftpRoot.path(), "0250-0300.kvzb", testing::kPatchProgram,
                   signedPatch ? &run.servers.key : nullptr);
    ASSERT_TRUE(run.servers.Start("800 03.00"));
    run.servers.Configure(run.settings.session);
    PatchAfterExit patch;
    int programEnds = 0;
    UpdateCommandContext context = PlayerUpdateContext(run.settings.session, patch, [&] {
      EXPECT_FALSE(patch.Armed().empty()) << "armed before the program ends";
      ++programEnds;
    });
    context.request = [&run](const settings::Settings& s) { return run.servers.Request(s); };
    run.UpdateNowOnEachConnectionPage();
    PageSeen seen;
    run.answers.EveryFinishedPage([&](CUpdateProgressPage& page) {
      seen = SeeFinished(page);
      Click(page, "main");
    });
    const UpdateCommandEnd end = RunOnlineUpdate(context);
    if (!signedPatch) {
      EXPECT_EQ(end, UpdateCommandEnd::Closed);
      EXPECT_EQ(seen.mainButton, QStringLiteral("&Update Later"));
      EXPECT_EQ(programEnds, 0);
      EXPECT_EQ(patch.Armed(), "");
      pid_t started = -1;
      EXPECT_TRUE(patch.StartIfArmed("/opt/kv player", nullptr, &started)) << "nothing to start is no failure";
      EXPECT_EQ(started, -1) << "nothing was started";
      EXPECT_EQ(run.servers.TempContents(), std::vector<std::string>{}) << "no program was written";
      continue;
    }
    ASSERT_EQ(end, UpdateCommandEnd::PatchApplied);
    EXPECT_EQ(programEnds, 1);
    const std::filesystem::path program = patch.Armed();
    ASSERT_TRUE(std::filesystem::exists(program));
    EXPECT_FALSE(std::filesystem::exists(program.parent_path() / "applied")) << "nothing ran before the end";
    pid_t started = -1;
    ASSERT_TRUE(patch.StartIfArmed("/opt/kv player", nullptr, &started));
    ASSERT_GT(started, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(started, &status, 0), started);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(test::ReadFile(program.parent_path() / "applied"), "patched /opt/kv player\n");
  }
}

}  // namespace
}  // namespace kv::dialogs
