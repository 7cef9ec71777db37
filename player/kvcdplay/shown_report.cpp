#include "player/kvcdplay/shown_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kv::kvcdplay {
namespace {

// Milliseconds since this process started: its start time in /proc (clock ticks since boot)
// against the boot clock now.
double MillisecondsSinceStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the program name may hold spaces
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1;
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class FirstPaint final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After this paint has reached the screen.
      QTimer::singleShot(0, [] {
        timespec wall{};
        ::clock_gettime(CLOCK_REALTIME, &wall);
        // The wall clock lets a launcher measure from its own start; /proc's start time is coarse.
        std::printf("shown at %lld.%06ld s, %.0f ms after start\n", static_cast<long long>(wall.tv_sec),
                    wall.tv_nsec / 1000, MillisecondsSinceStart());
        std::fflush(stdout);
        // Ended as SIGTERM ends the player: a start-up notice open now is answered, the exit steps run.
        ::kill(::getpid(), SIGTERM);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

void ReportWhenShown(QWidget& window) {
  if (!std::getenv("KVCD_REPORT_SHOWN")) return;
  auto* filter = new FirstPaint(&window);
  window.installEventFilter(filter);
  for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(filter);
}

}  // namespace kv::kvcdplay
