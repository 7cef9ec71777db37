/*
 * Runs the real player engine against a simulated drive and paints the real panel widget in each
 * known state. EngineBench owns the services, the drive and the engine; each of its ticks advances
 * the drive clock by 100 ms, ticks the engine and then runs the display's own tick. RenderScene
 * first sets the panel's mode, then builds a bench over a QtPlayerView. It either idles with an
 * empty drive or plays track 3 at 83 s, then applies pause or mute, and finally grabs the widget
 * as an image.
 */
#include "tools/screenshots/panel_scenes.h"

#include "player/playback/engine_defaults.h"
#include "player/playback/mixer.h"
#include "player/playback/software_gain.h"
#include "player/ui/panel_widget.h"
#include "player/ui/qt_player_view.h"

namespace kv::shots {
namespace {

using namespace playback;

// Seconds per track of the simulated disc. There are twelve entries, matching the twelve titles
// the store hands out.
constexpr int kTrackSeconds[12] = {201, 254, 318, 187, 276, 243, 302, 229, 265, 198, 331, 240};

// A disc the database knows, so the titles show.
class TitledStore final : public DiscStore {
 public:
  // Names up to twelve tracks of any disc passed in and reports success, so the engine treats the
  // disc as one the database knows.
  bool LoadFromDatabase(db::CDisqueObject& disc) override {
    disc.Artist = "Corvane Ensemble";
    disc.Title = "Night Lights";
    const char* titles[12] = {"Overture",  "Harbour",      "Blue Hour", "Lanterns", "Tides",     "Caf\xE9 No\xEBl",
                              "Northbound", "Glass Rain", "Embers of the Last Lighthouse",    "Station",  "Long Road", "Home"};
    for (size_t i = 0; i < disc.Tracks.size() && i < 12; ++i) disc.Tracks[i].Title = titles[i];
    return true;
  }
  bool SaveToDatabase(db::CDisqueObject&) override { return true; }
};

struct SilentPrompter final : platform::Prompter {
  bool Ask(int, const std::string&) override { return false; }
  void Inform(int, const std::string&) override {}
  void Error(int, const std::string&) override {}
  Choice AskRetryIgnoreAbort(int, const std::string&) override { return Choice::Abort; }
};

// Offsets start at frame 150 and advance 75 frames for each second of a track, so track 2 starts
// at 150+201*75 = 15225. leadOut is the frame just past the last track.
db::TableOfContents TwelveTracks() {
  db::TableOfContents toc;
  int frame = 150;
  for (int seconds : kTrackSeconds) {
    toc.trackOffsets.push_back(frame);
    toc.trackIsAudio.push_back(true);
    frame += seconds * 75;
  }
  toc.leadOut = frame;
  return toc;
}

}  // namespace

// Member order matters. The mixer uses *mixerBackend, which is built from gain, so each member is
// declared, and therefore constructed, after what it uses.
struct EngineBench::Services {
  TitledStore store;
  NoCddb cddb;
  SeededRandom random{1};
  ShuffleHistory shuffle;
  SilentPrompter prompter;
  SoftwareGain gain;
  std::unique_ptr<MixerBackend> mixerBackend = MakeSoftwareGainMixer(gain);
  Mixer mixer{*mixerBackend};
};

EngineBench::EngineBench(PlayerView& view, std::function<void()> afterTick, bool withDisc)
    : services_(std::make_unique<Services>()), afterTick_(std::move(afterTick)) {
  auto drive = std::make_unique<SimulatedDrive>();
  // A raw pointer to the drive is kept before ownership moves into the engine, so Ticks and
  // Drive() can still reach it.
  drive_ = drive.get();
  if (withDisc) drive_->Insert(TwelveTracks());
  EngineSettings settings;
  settings.cddbAutoConnect = 0;
  Services& s = *services_;
  engine_ = std::make_unique<PlayerEngine>(
      settings, PlayerEngine::Services{view, s.prompter, s.store, s.cddb, s.random, s.shuffle, nullptr, &s.mixer});
  engine_->OpenDevice(std::move(drive));
  engine_->StartUp();
}

// Defined here, where Services is a complete type. Members are destroyed in reverse order, so the
// engine goes before the services and view it was given.
EngineBench::~EngineBench() = default;

void EngineBench::Ticks(int count) {
  for (int i = 0; i < count; ++i) {
    drive_->AdvanceMilliseconds(100);
    engine_->Tick();
    if (afterTick_) afterTick_();
  }
}

// `track` is 1-based while GoToEntry takes a 0-based entry. Play is called only when the engine is
// not already playing.
void EngineBench::PlayAt(int track, int seconds) {
  engine_->GoToEntry(track - 1);
  if (!engine_->Playing()) engine_->Play();
  // The seek lands 2 frames into the track: run to the wanted second, then let the display settle.
  while (engine_->ElapsedMinutes() * 60 + engine_->ElapsedSeconds() < seconds) Ticks(1);
}

// Built once, on the first call. main writes the files in this order.
const std::vector<SceneInfo>& AllScenes() {
  static const std::vector<SceneInfo> scenes = {
      {Scene::NoDisc, "no-disc"},   {Scene::Playing, "playing"},  {Scene::Paused, "paused"},
      {Scene::Muted, "muted"},      {Scene::Compact, "compact"},  {Scene::FullScreen, "full-screen"},
  };
  return scenes;
}

QImage RenderScene(Scene scene, const QImage& sheet, const QImage& banner) {
  ui::PanelWidget panel;
  panel.SetSkin(sheet, banner);
  ui::QtPlayerView view(panel);
  view.OnTitle({});
  if (scene == Scene::Compact) {
    panel.SetMode(ui::PanelWidget::Mode::Compact);
    view.SetCompact(true);
  }
  if (scene == Scene::FullScreen) {
    panel.SetMode(ui::PanelWidget::Mode::FullScreen);
    panel.resize(1024, 768);
  }
  // The view ticks after every engine tick, so scrolling and the banner advance with the simulated
  // clock. The NoDisc scene starts with an empty drive.
  EngineBench bench(view, [&view] { view.Tick(); }, scene != Scene::NoDisc);
  if (scene == Scene::NoDisc) {
    bench.Ticks(4);  // the banner slides in over three ticks
  } else {
    bench.PlayAt(3, 83);
    if (scene == Scene::Paused) {
      bench.Engine().Pause();
      // One tick after the change lets the engine and the view run once in the new state before
      // the grab.
      bench.Ticks(1);
    }
    if (scene == Scene::Muted) {
      bench.Engine().ToggleMute();
      bench.Ticks(1);
    }
  }
  return panel.grab().toImage();
}

}  // namespace kv::shots
