/*
 * The terminal side of the play command: TerminalView shows the player's display, RawKeyboard
 * reads keys without waiting, and InterruptSignals turns Ctrl-C and SIGTERM into a flag that the
 * loop polls. On a terminal the view redraws a four-line block in place with ANSI cursor moves;
 * otherwise Refresh writes a timestamped log line only when its text changes. RawKeyboard and
 * InterruptSignals restore the terminal mode and the earlier handlers in their destructors, so
 * both must live only as long as the play loop needs them.
 */
#include "tools/kvcd/play_terminal.h"

#include <unistd.h>

#include <csignal>

#include "platform/codepage.h"
#include "player/display/digit_layout.h"

namespace kv::kvcd {
namespace {

// One file-scope flag for every InterruptSignals; volatile sig_atomic_t is the type a signal
// handler may store into.
volatile std::sig_atomic_t receivedSignal = 0;

// Only stores the signal number; if several signals arrive, the last one is what Received reports.
extern "C" void RememberSignal(int signal) { receivedSignal = signal; }

// Continuous and any mode not listed fall to the default.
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

// "no disc" is checked first, and playing wins over paused.
const char* TransportName(const playback::DisplayState& s) {
  if (!s.audioDisc) return "no disc";
  if (s.playing) return "playing";
  if (s.paused) return "paused";
  return "stopped";
}

const char* LabelName(display::TimeLabelRow row, display::TimeLabelColumn column) {
  using display::TimeLabelColumn;
  using display::TimeLabelRow;
  // Indexed by row, then column; this relies on both enums having the values 0 to 2.
  static const char* const names[3][3] = {{"track elapsed", "track remaining", "track total"},
                                          {"disc elapsed", "disc remaining", "disc total"},
                                          {"list elapsed", "list remaining", "list total"}};
  return names[static_cast<int>(row)][static_cast<int>(column)];
}

}  // namespace

// A status line followed by the three display lines, converted from the ANSI code page to UTF-8.
std::vector<std::string> TerminalView::Block() const {
  const display::ShownDisplay shown = display_.Shown();
  const std::string time = display::CellsText(display::NormalTime(shown.timeSeconds));
  const std::string track = display::CellsText(display::NormalTrackNumber(shown.trackNumber));
  const std::string count = display::CellsText(display::NormalEntryCount(shown.entryCount));
  char head[160];
  // snprintf cuts the status line at 159 characters instead of overflowing.
  std::snprintf(head, sizeof head, "%s  %s  %s%s%s  track %s of %s  %s %s", TransportName(state_),
                ModeName(shown.playMode), shown.customList ? "custom list  " : "", state_.muted ? "muted  " : "",
                state_.cddbActive ? "CDDB  " : "", track.c_str(), count.c_str(),
                LabelName(shown.labelRow, shown.labelColumn), time.c_str());
  return {head, platform::AnsiToUtf8(shown.line1), platform::AnsiToUtf8(shown.line2),
          platform::AnsiToUtf8(shown.line3)};
}

void TerminalView::Draw() {
  std::vector<std::string> block = Block();
  // An unchanged block writes nothing, so idle ticks produce no output.
  if (block == drawn_) return;
  // ESC[nA moves the cursor up over the lines drawn last time; each line is then rewritten after
  // \r, and ESC[K clears what is left of the old text.
  if (!drawn_.empty()) std::fprintf(out_, "\033[%zuA", drawn_.size());
  for (const std::string& line : block) std::fprintf(out_, "\r\033[K %s\n", line.c_str());
  std::fflush(out_);
  drawn_ = std::move(block);
}

// The display advances on its own clock first, so the redraw shows the new state.
void TerminalView::Tick() {
  display_.Tick();
  if (terminal_) Draw();
}

void TerminalView::Refresh(const playback::DisplayState& s, unsigned) {
  state_ = s;
  display_.Apply(s);
  if (terminal_) {
    Draw();
    return;
  }
  // In the log, a message takes the place of the first line.
  const std::string line1 = platform::AnsiToUtf8(s.message.empty() ? s.line1 : s.message);
  const std::string line2 = platform::AnsiToUtf8(s.line2);
  char head[96];
  // %02d pads the track number, so track 3 prints as "03".
  std::snprintf(head, sizeof head, "%s track %02d %s", TransportName(s), s.trackNumber, ModeName(s.playMode));
  std::string log = std::string(head) + " | " + line1 + " | " + line2;
  if (log == lastLog_) return;
  lastLog_ = log;
  // The clock in seconds, seven wide with one decimal: 12300 ms prints as "   12.3".
  std::fprintf(out_, "%7.1f %s\n", static_cast<double>(clockMs_) / 1000.0, log.c_str());
}

void TerminalView::Finish() { std::fflush(out_); }

RawKeyboard::RawKeyboard() {
  // When stdin is not a terminal, active_ stays false, Read returns nothing and the destructor
  // restores nothing.
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  // Without ICANON, bytes arrive without Enter; without ECHO, keys are not printed over the
  // display.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // VMIN and VTIME at 0 make read return at once, with 0 when no key is waiting.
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
  // Cleared on construction, so a signal caught earlier does not end this run.
  receivedSignal = 0;
  struct sigaction action {};
  action.sa_handler = RememberSignal;
  action.sa_flags = SA_RESTART;  // file and sound writes go on undisturbed; the loop polls the flag
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &oldInterrupt_);
  ::sigaction(SIGTERM, &action, &oldTerminate_);
}

// Restores the handlers saved in the constructor, in the same order they were replaced.
InterruptSignals::~InterruptSignals() {
  ::sigaction(SIGINT, &oldInterrupt_, nullptr);
  ::sigaction(SIGTERM, &oldTerminate_, nullptr);
}

// 0 means no signal so far; otherwise it is the number of the last signal caught.
int InterruptSignals::Received() const { return receivedSignal; }

}  // namespace kv::kvcd
