#include "tools/kvcd/play_terminal.h"

#include <unistd.h>

#include <csignal>

#include "platform/codepage.h"

namespace kv::kvcd {
namespace {

volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void RememberSignal(int signal) { receivedSignal = signal; }

const char* ModeName(playback::PlayMode mode) {
  switch (mode) {
    case playback::PlayMode::RepeatAll:
      return "repeat all";
    case playback::PlayMode::RepeatTrack:
      return "repeat track";
    case playback::PlayMode::Shuffle:
      return "shuffle";
    case playback::PlayMode::IntroScan:
      return "intro scan";
    default:
      return "continuous";
  }
}

const char* TransportName(const playback::DisplayState& s) {
  if (!s.audioDisc) return "no disc";
  if (s.playing) return "playing";
  if (s.paused) return "paused";
  return "stopped";
}

std::string Clock(int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

void TerminalView::Refresh(const playback::DisplayState& s, unsigned) {
  const std::string line1 = platform::AnsiToUtf8(s.message.empty() ? s.line1 : s.message);
  const std::string line2 = platform::AnsiToUtf8(s.line2);
  if (terminal_) {
    if (drawn_) std::fprintf(out_, "\033[4A");
    std::fprintf(out_, "\r\033[K %s  %s  %s%s%s  track %02d  %s\n", TransportName(s), ModeName(s.playMode),
                 s.customPlayList ? "custom list  " : "", s.muted ? "muted  " : "",
                 s.cddbActive ? "CDDB  " : "", s.trackNumber, Clock(s.timeSeconds).c_str());
    std::fprintf(out_, "\r\033[K %s\n\r\033[K %s\n\r\033[K %s\n", line1.c_str(), line2.c_str(),
                 platform::AnsiToUtf8(s.line3).c_str());
    drawn_ = true;
    std::fflush(out_);
    return;
  }
  char head[96];
  std::snprintf(head, sizeof head, "%s track %02d %s", TransportName(s), s.trackNumber, ModeName(s.playMode));
  std::string log = std::string(head) + " | " + line1 + " | " + line2;
  if (log == lastLog_) return;
  lastLog_ = log;
  std::fprintf(out_, "%7.1f %s\n", static_cast<double>(clockMs_) / 1000.0, log.c_str());
}

void TerminalView::Finish() { std::fflush(out_); }

bool TerminalPrompter::Ask(int, const std::string& text) {
  std::fprintf(stderr, "kvcd: %s (answered No)\n", platform::AnsiToUtf8(text).c_str());
  return false;
}
void TerminalPrompter::Inform(int, const std::string& text) {
  std::fprintf(stderr, "kvcd: %s\n", platform::AnsiToUtf8(text).c_str());
}
void TerminalPrompter::Error(int, const std::string& text) {
  std::fprintf(stderr, "kvcd: %s\n", platform::AnsiToUtf8(text).c_str());
}
platform::Prompter::Choice TerminalPrompter::AskRetryIgnoreAbort(int, const std::string& text) {
  std::fprintf(stderr, "kvcd: %s (abort)\n", platform::AnsiToUtf8(text).c_str());
  return Choice::Abort;
}

RawKeyboard::RawKeyboard() {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

RawKeyboard::~RawKeyboard() {
  if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

std::vector<RawKeyboard::Event> RawKeyboard::Read() {
  std::vector<Event> events;
  if (!active_) return events;
  char buffer[64];
  ssize_t n;
  while ((n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0) pending_.append(buffer, static_cast<size_t>(n));
  ParseTerminalKeys(pending_, events);
  return events;
}

InterruptSignals::InterruptSignals() {
  receivedSignal = 0;
  struct sigaction action {};
  action.sa_handler = RememberSignal;
  action.sa_flags = SA_RESTART;  // file and sound writes go on undisturbed; the loop polls the flag
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &oldInterrupt_);
  ::sigaction(SIGTERM, &action, &oldTerminate_);
}

InterruptSignals::~InterruptSignals() {
  ::sigaction(SIGINT, &oldInterrupt_, nullptr);
  ::sigaction(SIGTERM, &oldTerminate_, nullptr);
}

int InterruptSignals::Received() const { return receivedSignal; }

}  // namespace kv::kvcd
