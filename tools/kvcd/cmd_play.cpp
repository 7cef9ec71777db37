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
#include <filesystem>
#include <thread>

#include "platform/files.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "player/settings/settings_store.h"
#include "player/cddb/match_chooser.h"
#include "player/database/database.h"
#include "player/playback/cddb_lookup_runner.h"
#include "player/playback/audio_out.h"
#include "player/playback/drive_list.h"
#include "player/playback/engine_defaults.h"
#include "player/playback/image_drive.h"
#include "player/playback/key_script.h"
#include "player/playback/mixer.h"
#include "player/playback/player_engine.h"
#include "player/playback/player_keys.h"
#include "player/playback/software_gain.h"
#include "player/playback/source_device.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/play_terminal.h"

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

// The demo disc: $KVCD_DEMO_DISC, else beside the program in the build tree or an installed copy.
std::string FindDemoDisc() {
  if (const char* env = std::getenv("KVCD_DEMO_DISC"); env && *env) return env;
  const std::string folder = platform::ProgramFolder();
  for (const char* relative : {"../../share/demo/demo.cue", "../share/demo/demo.cue",
                               "../share/kv-cdplayer/demo/demo.cue"}) {
    std::error_code ec;
    if (std::filesystem::exists(folder + relative, ec)) return folder + relative;
  }
  return {};
}

// Opens SOURCE, or the first drive with an audio disc, else the demo disc.
std::unique_ptr<CdDevice> OpenSource(const std::string& source, AudioOut& out, const SoftwareGain& gain,
                                     std::string& error) {
  if (!source.empty()) return OpenSourceDevice(source, out, gain, HardwarePlayback::Automatic, error);
  DriveList drives;
  drives.ScanDevices();
  for (size_t i = 0; i < drives.Size(); ++i) {
    std::string ignored;
    auto drive = drives.Open(i, out, gain, ignored);
    if (drive && drive->MediaPresent().value_or(false) && drive->TrackCount().value_or(0) > 0) return drive;
  }
  const std::string demo = FindDemoDisc();
  if (demo.empty()) {
    error = "no drive with an audio disc and no demo disc found";
    return nullptr;
  }
  return OpenImageDrive(demo, out, gain, error);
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

// The disc database behind the engine: lookup and save of the discs met.
class DatabaseStore final : public DiscStore {
 public:
  explicit DatabaseStore(db::Database& database) : database_(database) {}
  bool LoadFromDatabase(db::CDisqueObject& disc) override { return database_.LoadFromDatabase(disc); }
  bool SaveToDatabase(db::CDisqueObject& disc) override { return database_.SaveToDatabase(disc); }

 private:
  db::Database& database_;
};

EngineSettings FromSettings(const settings::Settings& s) {
  EngineSettings e;
  e.ignoreOneTrackCD = s.ignoreOneTrackCD;
  e.dureeIntro = s.dureeIntro;
  e.timeMode = s.timeMode >= 0 && s.timeMode <= 5 ? s.timeMode : 0;
  e.afficheTitre = s.afficheTitre >= 0 && s.afficheTitre <= 2 ? s.afficheTitre : 0;
  e.showInfosInTaskBar = s.showInfosInTaskBar;
  e.cddbSite = s.cddbSite;
  e.cddbSitePort = s.cddbSitePort;
  e.volume = s.volume;
  e.lineVolume = s.lineVolume;
  e.cddbAutoConnect = s.cddbAutoConnect;
  return e;
}

// The values a lookup takes from the settings, as the worker's block holds them.
cddb::CddbServer ServerFrom(const settings::Settings& s) {
  cddb::CddbServer server;
  server.site = s.cddbSite;
  auto& proxy = server.http.proxy;
  proxy.useProxy = s.useProxy != 0;
  proxy.address = s.proxyAddress;
  proxy.port = s.proxyPort;
  proxy.useAuthentication = s.useProxyAuthentication != 0;
  proxy.login = s.proxyAuthenticationLogin;
  proxy.password = s.proxyAuthenticationPassword;
  server.http.hello = net::HelloIdentity{s.emailUser, s.emailHost};
  return server;
}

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
  std::unique_ptr<AudioSink> sink;
  if (const std::string* wav = opts.Find("--wav")) {
    sink = OpenWavSink(*wav, error);
    if (!sink) return Failed(error);
  } else {
    sink = OpenAlsaSink("default", error);
    if (!sink) {
      std::fprintf(stderr, "kvcd: %s; playing silently\n", error.c_str());
      sink = MakeNullSink();
    }
  }
  AudioOut out(std::move(sink));
  SoftwareGain gain;

  std::unique_ptr<CdDevice> device = OpenSource(opts.words.empty() ? std::string() : opts.words[0], out, gain, error);
  if (!device) return Failed(error);
  auto softwareMixer = MakeSoftwareGainMixer(gain);
  auto alsaMixer = MakeAlsaMixer();
  Mixer mixer(device->PlaysDigitally() ? *softwareMixer : *alsaMixer);

  // The player's settings (read at start, the ones play changes written back at the end) and its
  // database in the data folder.
  platform::Registry registry;
  auto secrets = platform::OpenSecretStore(nullptr);  // the proxy password of CDDB lookups, quietly
  settings::SettingsStore settingsStore(registry, *secrets);
  settings::Settings stored = settingsStore.Load();
  const EngineSettings settings = FromSettings(stored);
  const bool terminal = ::isatty(STDOUT_FILENO);
  TerminalView view(stdout, terminal);
  TerminalPrompter prompter;
  db::Database database(inv.dataDir.empty() ? std::filesystem::path(platform::DataFolder())
                                            : std::filesystem::path(inv.dataDir),
                        &prompter);
  DatabaseStore databaseStore(database);
  NoDatabase noDatabase;
  DiscStore* store = &databaseStore;
  if (!database.Open()) {
    std::fprintf(stderr, "kvcd: cannot open the database in %s; discs are not stored\n",
                 database.Folder().string().c_str());
    store = &noDatabase;
  }
  // Lookups take the first close match: a terminal that is playing asks nothing.
  cddb::NthMatchChooser firstMatch(1);
  CddbLookupRunner cddb(PlayerLookupBody(firstMatch), *store, ServerFrom(stored));
  SeededRandom random(static_cast<uint32_t>(std::time(nullptr)));
  ShuffleHistory shuffle;
  {
    PlayerEngine engine(settings, {view, prompter, *store, cddb, random, shuffle, nullptr, &mixer,
                                   store == &databaseStore ? &database : nullptr});
    engine.OpenDevice(std::move(device));
    engine.StartUp();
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
      if (std::optional<CddbResult> result = cddb.Collect()) engine.OnCddbFinished(*result);
      engine.Tick();
    }
    guess.LetGo();
    // What the player keeps between runs: the time and title modes and the volume.
    const EngineSettings& now = engine.Settings();
    if (engine.UserTimeMode() != settings.timeMode || now.afficheTitre != settings.afficheTitre ||
        now.volume != settings.volume) {
      stored.timeMode = engine.UserTimeMode();
      stored.afficheTitre = now.afficheTitre;
      stored.volume = now.volume;
      if (!settingsStore.Save(stored))
        std::fprintf(stderr, "kvcd: the settings could not be saved: %s\n", settingsStore.LastProblem().c_str());
    }
  }
  view.Finish();
  if (!out.Close()) return Failed("cannot write the audio to " + out.SinkName());
  // Interrupted: what played is kept, and the exit status says how the run ended.
  if (interrupt.Received() != 0) return 128 + interrupt.Received();
  return kExitOk;
}

}  // namespace kv::kvcd
