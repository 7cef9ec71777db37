#pragma once
// What the CDDB window tests share: waiting on the event loop, answering a modal window when it
// shows, and discs with close matches on the gateway.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cddb/cddb_test_util.h"
#include "tests/ui/qt_test_app.h"

// gtest shows QStrings as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace kv::test {

// Runs the event loop until `done` holds or `limit` ms passed; the last look at `done`.
inline bool WaitUntil(const std::function<bool()>& done, int limit = 15000) {
  QElapsedTimer clock;
  clock.start();
  // Waits in the event loop, never spinning: the workers run at idle priority and get only the
  // time nobody else wants.
  while (!done() && clock.elapsed() < limit) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

// Runs `answer` on the modal window named `name` once it is the active one, from the event loop
// (the test's own call is still inside its exec()).
template <typename Window>
void WhenModalShows(const QString& name, std::function<void(Window&)> answer) {
  auto* timer = new QTimer(&ui::test::App());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, answer] {
    auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
    if (!window || window->objectName() != name) return;
    timer->stop();
    timer->deleteLater();
    answer(*window);
  });
  timer->start();
}

// The "cddb query" lines of three close matches, as the gateway lists them (by disc id).
struct CloseMatches {
  std::vector<std::string> ids = {"1a000001", "1a000002", "1a000003"};
  std::vector<std::string> titles = {"First Artist / First Album", "Second Artist / Second Album",
                                     "Third Artist / Third Album"};
};

// Three entries near `disc` (same track count, a length within 10 s) under other ids, so the gateway
// answers 211 with three lines; each entry's tracks are titled "<album> <n>".
inline void AddCloseMatches(CddbGateway& gateway, const db::CDisqueObject& disc, const CloseMatches& m = {}) {
  std::vector<int> offsets;
  for (const auto& t : disc.Tracks) offsets.push_back(t.StartFrames());
  for (std::size_t i = 0; i < m.ids.size(); ++i) {
    const std::string album = m.titles[i].substr(m.titles[i].find(" / ") + 3);
    std::string fields = "DISCID=" + m.ids[i] + "\nDTITLE=" + m.titles[i] + "\n";
    for (std::size_t t = 0; t < disc.Tracks.size(); ++t)
      fields += "TTITLE" + std::to_string(t) + "=" + album + " " + std::to_string(t + 1) + "\n";
    gateway.AddEntry("rock", m.ids[i], Entry(offsets, disc.DiscLength + 2, fields));
  }
}

}  // namespace kv::test
