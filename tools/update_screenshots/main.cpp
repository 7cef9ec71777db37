// kvcd-update-screenshots OUTPUT_DIR: the online update pages in known states, painted offscreen,
// for people: "Ready to Update" with and without a proxy, and "Downloading Update" while it checks,
// while it downloads, and in its endings. Nothing reaches a network: each page runs a worker that
// only sets the state it should show.

#include <QApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <thread>

#include "player/dialogs/update/connection_page.h"
#include "player/dialogs/update/progress_page.h"
#include "player/net/update_texts.h"

namespace {

using kv::dialogs::CUpdateProgressPage;
using kv::net::UpdateStage;
using kv::net::UpdateState;
using kv::platform::WorkerBlock;

int g_failures = 0;

void Save(QWidget& window, const QString& dir, const char* name) {
  window.adjustSize();
  QApplication::processEvents();
  const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    ++g_failures;
  }
}

// What the worker of a picture has reached.
struct Scene {
  int stage = 0;
  long long progress = 5;
  const char* version = "";
  long long expected = -1, received = 0;
  bool running = true;  // false: it ends with `result`
  int result = 0;
  bool patchReady = false;
};

void Progress(const QString& dir, const char* name, const Scene& scene) {
  CUpdateProgressPage page([scene](WorkerBlock& block, UpdateState& state) {
    state.SetNewVersionText(scene.version);
    state.download.expectedSize = scene.expected;
    state.download.received = scene.received;
    state.patchReady = scene.patchReady;
    state.stage = scene.stage;
    block.progress = scene.progress;
    block.result = scene.result;
    while (scene.running && !block.ShouldStop()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  page.Start();
  // The worker sets its scene at once; three ticks bring the download lines.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int tick = 0; tick < 3; ++tick) page.Tick();
  Save(page, dir, name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvcd-update-screenshots OUTPUT_DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);

  {
    kv::dialogs::CConnectionPage direct(kv::dialogs::ConnectionEntries{});
    Save(direct, dir, "ready-direct");
    kv::dialogs::CConnectionPage proxy(kv::dialogs::ConnectionEntries{
        1, "proxy.example.net", 3128, 1, "jsmith", "secret", 4, "ftp-gate.example.net", 2121});
    Save(proxy, dir, "ready-proxy");
  }
  const int checking = static_cast<int>(UpdateStage::Checking);
  const int downloading = static_cast<int>(UpdateStage::Downloading);
  const int completed = static_cast<int>(UpdateStage::Completed);
  Progress(dir, "checking", {checking, 10});
  Progress(dir, "downloading", {downloading, 61, "3.0", 1500000, 912384});
  Progress(dir, "downloaded",
           {completed, 100, "3.0", 1500000, 1500000, false, kv::net::kUpdateSuccess, true});
  Progress(dir, "up-to-date", {checking, 10, "2.5", -1, 0, false, kv::net::kUpdateNoNewer});
  Progress(dir, "error-910", {checking, 5, "", -1, 0, false, kv::net::kUpdateUnknownProduct});
  Progress(dir, "error-unreachable", {checking, 5, "", -1, 0, false, kv::net::kUpdateUnreachable});
  Progress(dir, "error-patch-refused", {downloading, 99, "3.0", 1500000, 1500000, false, kv::net::kUpdateBadPatch});
  return g_failures == 0 ? 0 : 1;
}
