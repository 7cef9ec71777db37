// kvcd-cddb-screenshots OUTPUT_DIR: the CDDB windows in known states, painted offscreen, for
// people: the choice among close matches, the query progress during the exchange, the server
// test with a welcome message and with a server not reached, the batch query (introduction,
// running, completed, failed) and the submission (confirmation, progress). Nothing reaches a
// network and no worker starts: the dialogs are given their texts and figures.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>
#include <string>

#include "platform/prompter.h"
#include "player/dialogs/cddb/batch_query_dialog.h"
#include "player/dialogs/cddb/match_choice_dialog.h"
#include "player/dialogs/cddb/query_progress_dialog.h"
#include "player/dialogs/cddb/server_test_dialog.h"
#include "player/dialogs/cddb/submit_dialogs.h"

namespace {

int g_failures = 0;

// The prompter of a dialog whose Cancel is never pressed here.
struct NoQuestions final : kv::platform::Prompter {
  bool Ask(int, const std::string&) override { return false; }
  void Inform(int, const std::string&) override {}
  void Error(int, const std::string&) override {}
  Choice AskRetryIgnoreAbort(int, const std::string&) override { return Choice::Abort; }
};

void Save(QWidget& window, const QString& dir, const char* name) {
  QApplication::processEvents();
  const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    ++g_failures;
  }
}

void ServerTest(const QString& dir, const char* name, const std::string& text) {
  kv::net::HttpOptions http;
  http.proxy.useProxy = true;
  http.proxy.address = "proxy.example.net";
  http.proxy.port = 3128;
  // Never started: the texts come from here, before the dialog's timer could run.
  kv::dialogs::CServerTestDialog dialog("gnudb.gnudb.org", http);
  dialog.Receive(text);
  Save(dialog, dir, name);
}

// The batch run at `step` and `progress`; ended with `result` when given.
void BatchRun(const QString& dir, const char* name, int step, int progress, int result = -1, int updated = 0,
              int notFound = 0, kv::cddb::BatchFailure failure = kv::cddb::BatchFailure::None) {
  NoQuestions prompter;
  kv::dialogs::BatchJob job;
  job.counters.step = step;
  job.counters.found = updated + notFound + (failure == kv::cddb::BatchFailure::None ? 0 : 5);
  job.counters.updated = updated;
  job.counters.notFound = notFound;
  job.counters.failure = failure;
  job.counters.failedDisc = 0x7a0b6c09;
  job.block.progress = progress;
  if (result >= 0) {
    job.block.result = result;
    job.block.done = true;
  }
  kv::dialogs::CBatchQueryDialog dialog(job, kv::cddb::BatchQuery{}, prompter);
  dialog.Poll();
  Save(dialog, dir, name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvcd-cddb-screenshots OUTPUT_DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);

  kv::dialogs::CMatchChoiceDialog choice({
      "211 Found inexact matches, list follows (until terminating `.')",
      "rock 7a0b6c09 The Lanterns / Harbour Lights",
      "rock 7a0b6d09 The Lanterns / Harbour Lights (Remastered)",
      "misc 7a0b6c0a Various Artists / Songs of the Harbour",
  });
  choice.List().setCurrentRow(1);
  Save(choice, dir, "match-choice");

  NoQuestions prompter;
  kv::app::DiscLookupJob job;
  kv::cddb::CddbServer server;
  server.site = "gnudb.gnudb.org";
  {
    kv::dialogs::CQueryProgressDialog progress(job, server, prompter);
    job.block.progress = 20;
    job.block.SetStatus("Query CDDB server...");
    for (int tick = 0; tick < 10; ++tick) progress.Poll();  // the bar creeps on while the server answers
    progress.adjustSize();
    Save(progress, dir, "query-progress");
  }

  ServerTest(dir, "server-test",
             "Connecting to CDDB server 'gnudb.gnudb.org' using HTTP protocol\r\nthrough proxy server "
             "'proxy.example.net', port 3128...\r\nConnected\r\n\r\nHTTP/1.0 200 OK\r\nServer: cddbd/1.5.2\r\n"
             "Content-Type: text/plain\r\n\r\n210 Last modified: 12/13/26 00:00:00 MOTD follows (until "
             "terminating `.')\r\nWelcome to the CDDB server.\r\nPlease submit the titles of the discs you own.\r\n.\r\n");
  ServerTest(dir, "server-test-unreachable",
             "Connecting to CDDB server 'gnudb.gnudb.org' using HTTP protocol\r\nthrough proxy server "
             "'proxy.example.net', port 3128...\r\nUnable to connect using HTTP.\r\n\r\n");

  kv::dialogs::CBatchIntroDialog intro;
  Save(intro, dir, "batch-intro");
  BatchRun(dir, "batch-running", 1, 68);
  BatchRun(dir, "batch-completed", 3, 100, kv::cddb::kBatchSuccess, 14, 6);
  BatchRun(dir, "batch-failed", 1, 71, kv::cddb::kBatchFailed, 9, 3, kv::cddb::BatchFailure::Connection);

  kv::db::CDisqueObject disc;
  disc.Title = "Harbour Lights";
  disc.Artist = "The Lanterns";
  disc.Category = "folk";
  kv::dialogs::CSubmitConfirmDialog confirm(disc);
  Save(confirm, dir, "submit-confirm");
  {
    kv::platform::WorkerBlock block;
    auto submitting = kv::dialogs::MakeSubmitProgressDialog(block, {}, prompter);
    block.progress = 20;
    block.SetStatus("Sending message to the CDDB server...");
    for (int tick = 0; tick < 8; ++tick) submitting->Poll();  // the bar creeps on while the mail goes out
    submitting->adjustSize();
    Save(*submitting, dir, "submit-progress");
  }
  return g_failures == 0 ? 0 : 1;
}
