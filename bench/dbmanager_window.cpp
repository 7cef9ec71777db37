// bench_dbmanager_window FOLDER: the database manager over a large database (offscreen): how long
// it takes to open (lists built and first painted), and the longest and median frame while the
// artist list and then the disc list of the busiest artist scroll to their ends page by page. The
// database is opened for reading only. Target: no frame above 100 ms with 1,000,000 discs.
// usage: QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=... bench_dbmanager_window /tmp/kvcd-bench/db1000000

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/dialogs/dbmanager/database_manager.h"
#include "player/dialogs/dbmanager/manager_lists.h"

namespace {

class SilentPrompter final : public kv::platform::Prompter {
 public:
  bool Ask(int, const std::string&) override { return false; }
  void Inform(int, const std::string&) override {}
  void Error(int, const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  Choice AskRetryIgnoreAbort(int, const std::string&) override { return Choice::Abort; }
};

struct Frames {
  std::vector<double> ms;
  void Report(const char* what) {
    if (ms.empty()) return;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-28s %5zu frames  median %7.2f ms  max %7.2f ms\n", what, sorted.size(), sorted[sorted.size() / 2],
                sorted.back());
  }
};

// Scrolls `view` from its top to its end a page at a time, painting each position at once.
Frames ScrollToEnd(QListView& view) {
  Frames frames;
  QScrollBar* bar = view.verticalScrollBar();
  bar->setValue(0);
  QApplication::processEvents();
  // One step per page, at most 400 steps (then larger jumps) so a million rows ends in time.
  const int page = std::max(1, bar->pageStep());
  const int step = std::max(page, (bar->maximum() + 399) / 400);
  for (int value = 0;; value = std::min(bar->maximum(), value + step)) {
    QElapsedTimer timer;
    timer.start();
    bar->setValue(value);
    view.viewport()->repaint();
    QApplication::processEvents();
    frames.ms.push_back(timer.nsecsElapsed() / 1e6);
    if (value == bar->maximum()) break;
  }
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_dbmanager_window FOLDER\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  SilentPrompter prompter;
  auto session = kv::app::SettingsSession::OpenProgram();
  kv::app::PlayerDatabase database(*session, prompter, nullptr, argv[1]);
  QElapsedTimer load;
  load.start();
  if (!database.OpenForReading()) {
    std::fprintf(stderr, "no database in %s\n", argv[1]);
    return 1;
  }
  std::printf("index loaded                 %zu discs in %lld ms\n", database.Database().Index().Count(),
              static_cast<long long>(load.elapsed()));
  kv::dialogs::DatabaseCommandsMemory memory;
  kv::dialogs::DatabaseCommandContext context{database, *session, prompter, memory, nullptr};

  QElapsedTimer open;
  open.start();
  kv::dialogs::DatabaseManager manager(context);
  manager.resize(760, 460);
  manager.show();
  manager.repaint();
  QApplication::processEvents();
  std::printf("manager opened               %d artists in %lld ms\n", manager.Artists().rowCount(),
              static_cast<long long>(open.elapsed()));

  ScrollToEnd(manager.ArtistList()).Report("artist list to its end");

  // The artist with the most discs.
  int busiest = 0;
  for (int r = 0; r < manager.Artists().rowCount(); ++r)
    if (manager.Artists().Artists()[static_cast<std::size_t>(r)].DiscCount >
        manager.Artists().Artists()[static_cast<std::size_t>(busiest)].DiscCount)
      busiest = r;
  // From another artist, so the busiest one's list is really filled.
  manager.ArtistList().setCurrentIndex(manager.Artists().index(busiest == 0 ? 1 : 0, 0));
  QApplication::processEvents();
  QElapsedTimer select;
  select.start();
  manager.ArtistList().setCurrentIndex(manager.Artists().index(busiest, 0));
  manager.repaint();
  QApplication::processEvents();
  std::printf("busiest artist shown         %d discs in %lld ms\n", manager.Discs().rowCount(),
              static_cast<long long>(select.elapsed()));
  ScrollToEnd(manager.DiscList()).Report("its disc list to its end");
  // A few artists of the middle one after the other, as a user walking the list with the keys.
  Frames walk;
  for (int r = manager.Artists().rowCount() / 2, n = 0; n < 50 && r < manager.Artists().rowCount(); ++r, ++n) {
    QElapsedTimer timer;
    timer.start();
    manager.ArtistList().setCurrentIndex(manager.Artists().index(r, 0));
    manager.repaint();
    QApplication::processEvents();
    walk.ms.push_back(timer.nsecsElapsed() / 1e6);
  }
  walk.Report("next artist (50 in a row)");
  return 0;
}
