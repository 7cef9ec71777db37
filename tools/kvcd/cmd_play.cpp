// kvcd play [SOURCE] [--mode MODE] [--wav FILE] [--seconds N] [--keys KEYS]
// Plays a disc image, a drive, or (by default) the first drive with an audio disc, else the demo
// disc, with the player engine ticking every 100 ms of the player's clock. Settings and database are
// the player's own (--data-dir chooses the database folder); every disc met is stored. With a sound card the
// clock is the wall clock; with --wav (or when no sound card opens) it is the audio consumed, so a
// scripted run goes as fast as the machine allows and lands every key on an exact sample.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "player/app/player_core.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/app/source_choice.h"
#include "player/cddb/match_chooser.h"
#include "player/playback/key_script.h"
#include "player/playback/player_engine.h"
#include "player/playback/player_keys.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/disc_argument.h"
#include "tools/kvcd/play_terminal.h"
#include "tools/kvcd/terminal_prompter.h"

namespace kv::kvcd {
namespace {

using namespace kv::playback;

constexpr int kTickMs = 100;
constexpr int kTickFrames = kSampleRate / 10;

std::optional<PlayMode> ParseMode(const std::string& text) {
  if (text == "continuous") return PlayMode::Continuous;
  if (text == "repeat-all") return PlayMode::RepeatAll;
  if (text == "repeat-track") return PlayMode::RepeatTrack;
  if (text == "shuffle") return PlayMode::Shuffle;
  if (text == "intro") return PlayMode::IntroScan;
  return std::nullopt;
}

// Plays the key script against the player's clock: taps at once, holds until the following wait
// ends, waits in player time. Done when every step ran.
class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptStep> steps, KeyboardButtons& keys) : steps_(std::move(steps)), keys_(keys) {}
  bool Active() const { return !steps_.empty(); }
  bool Finished() const { return next_ >= steps_.size() && clock_ >= waitUntil_ && !held_; }
  // Runs what is due at `clockMs`; false when a key asked to quit.
  bool Run(long long clockMs) {
    clock_ = clockMs;
    while (clock_ >= waitUntil_) {
      if (held_) {
        keys_.Release(*held_);
        held_.reset();
      }
      if (next_ >= steps_.size()) return true;
      const ScriptStep& step = steps_[next_++];
      switch (step.kind) {
        case ScriptStep::Kind::Wait:
          waitUntil_ = clock_ + step.waitMs;
          if (pendingHold_) {
            held_ = pendingHold_;
            pendingHold_.reset();
          }
          break;
        case ScriptStep::Kind::Hold:
          if (!keys_.Press(step.key)) return false;
          pendingHold_ = step.key;
          break;
        case ScriptStep::Kind::Tap:
          if (pendingHold_) {  // a held key with no wait after it is a click
            keys_.Release(*pendingHold_);
            pendingHold_.reset();
          }
          if (!keys_.Tap(step.key)) return false;
          break;
      }
    }
    return true;
  }

 private:
  std::vector<ScriptStep> steps_;
  KeyboardButtons& keys_;
  size_t next_ = 0;
  long long clock_ = 0;
  long long waitUntil_ = 0;
  std::optional<PlayerKey> pendingHold_;
  std::optional<PlayerKey> held_;
};

long long WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int RunPlayCommand(const Invocation& inv) {
  Options opts;
  std::string error;
  if (!SplitOptions(inv.args, {"--mode", "--wav", "--seconds", "--keys"}, {}, opts, error))
    return BadArguments(error);
  if (opts.words.size() > 1) return BadArguments("play takes at most one SOURCE");
  if (!opts.words.empty() && !NamesASource(opts.words[0]))
    return BadArguments("no such image or drive: " + opts.words[0]);
  std::optional<PlayMode> mode = PlayMode::Continuous;
  if (const std::string* m = opts.Find("--mode")) {
    mode = ParseMode(*m);
    if (!mode) return BadArguments("unknown mode '" + *m + "' (continuous, repeat-all, repeat-track, shuffle, intro)");
  }
  long long limitMs = -1;
  if (const std::string* s = opts.Find("--seconds")) {
    char* end = nullptr;
    double seconds = std::strtod(s->c_str(), &end);
    if (s->empty() || *end != '\0' || !(seconds >= 0) || seconds > 7 * 24 * 3600.0)
      return BadArguments("bad --seconds '" + *s + "'");
    limitMs = static_cast<long long>(seconds * 1000 + 0.5);
  }
  std::vector<ScriptStep> steps;
  if (const std::string* k = opts.Find("--keys")) {
    if (!ParseKeyScript(*k, steps, error)) return BadArguments("bad --keys: " + error);
  }

  // From here on Ctrl-C or a kill ends the loop, so the terminal and the recording are put right.
  InterruptSignals interrupt;

  // Audio: the WAV file, else the sound card, else nothing (on the virtual clock).
  const std::string* wav = opts.Find("--wav");
  app::SinkChoice sink = app::ChooseAudioSink(wav ? *wav : std::string());
  if (!sink.sink) return Failed(sink.error);
  if (!sink.note.empty()) std::fprintf(stderr, "kvcd: %s\n", sink.note.c_str());

  // The player's settings and its database in the data folder (--data-dir chooses it).
  const auto session = app::SettingsSession::OpenProgram();  // the proxy password of lookups, quietly
  const bool terminal = ::isatty(STDOUT_FILENO);
  TerminalView view(stdout, terminal);
  view.SetScroll(session->Current().scrollDisplay != 0);
  TerminalPrompter prompter;
  app::PlayerDatabase database(*session, prompter, ReportAutomaticPack);
  const bool stored = database.Open();
  if (!stored)
    std::fprintf(stderr, "kvcd: cannot open the database in %s; discs are not stored\n",
                 database.Folder().string().c_str());
  // Lookups take the first close match: a terminal that is playing asks nothing.
  cddb::NthMatchChooser firstMatch(1);
  app::MachineSources sources;
  int status = kExitOk;
  {
    app::PlayerCore core(*session, stored ? &database : nullptr, sources, std::move(sink.sink),
                         app::PlayerFrontEnd{view, prompter, firstMatch}, true,
                         static_cast<uint32_t>(std::time(nullptr)));
    app::CommandLineRequest request;
    request.drive = opts.words.empty() ? std::string() : opts.words[0];
    if (!core.Start(request, error)) return Failed(error);
    if (!core.Source().audioDisc) return Failed("no audio disc in " + core.Source().name);
    PlayerEngine& engine = core.Engine();
    AudioOut& out = core.Audio();
    engine.SetPlayMode(*mode);
    KeyboardButtons keys(engine);
    ScriptRunner script(std::move(steps), keys);
    RawKeyboard keyboard;
    HeldKeyGuess guess(keys);

    // A sound card keeps real time. Without one the clock is virtual, except for a person at the
    // terminal (no script), who wants to see the time pass at its own pace.
    const bool realTime = !out.IsVirtual() || (keyboard.Active() && !script.Active());
    // A run nobody steers (no terminal, script or time limit) ends when the player stops.
    const bool untilStopped = !keyboard.Active() && !script.Active() && limitMs < 0;

    long long clockMs = 0;
    long long nextWall = WallMs();
    for (;;) {
      view.SetClock(clockMs);
      if (script.Active()) {
        if (!script.Run(clockMs) || script.Finished()) break;
      }
      bool quit = false;
      for (const RawKeyboard::Event& e : keyboard.Read())
        if (!guess.Feed(e, clockMs)) quit = true;
      if (quit || interrupt.Received() != 0) break;
      guess.Check(clockMs);
      if (limitMs >= 0 && clockMs >= limitMs) break;
      if (untilStopped && !engine.Playing() && !engine.Paused()) break;

      if (out.IsVirtual()) out.RunFor(kTickFrames);
      if (realTime) {
        nextWall += kTickMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0LL, nextWall - WallMs())));
      }
      clockMs += kTickMs;
      view.SetClock(clockMs);
      keys.Tick(kTickMs);
      core.Tick();
      view.Tick();
    }
    guess.LetGo();
    // What the player keeps between runs (the time and title modes, the volume) and the index.
    if (!core.Exit()) std::fprintf(stderr, "kvcd: %s\n", app::NotSavedText(core.LastProblem()).c_str());
    view.Finish();
    if (!core.FinishAudio()) status = Failed("cannot write the audio to " + out.SinkName());
  }
  if (status != kExitOk) return status;
  // Interrupted: what played is kept, and the exit status says how the run ended.
  if (interrupt.Received() != 0) return 128 + interrupt.Received();
  return kExitOk;
}

}  // namespace kv::kvcd
