#pragma once
// The player's display in known states, for the screenshots people look at and the reference
// images of the window tests: the real engine on a simulated 12-track disc with titles (or an
// empty drive), a clock advanced by hand, shown by the real panel widget.

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/playback/player_engine.h"
#include "player/playback/simulated_drive.h"

namespace kv::shots {

// The engine, its simulated drive and the services it needs, shown through `view`. Ticks run the
// drive's clock, the engine and then `afterTick` (the display's own tick).
class EngineBench {
 public:
  EngineBench(playback::PlayerView& view, std::function<void()> afterTick, bool withDisc);
  ~EngineBench();

  playback::PlayerEngine& Engine() { return *engine_; }
  playback::SimulatedDrive& Drive() { return *drive_; }
  void Ticks(int count);
  // Track `track` (1-based) playing at `seconds` into it.
  void PlayAt(int track, int seconds);

 private:
  struct Services;
  std::unique_ptr<Services> services_;
  playback::SimulatedDrive* drive_ = nullptr;
  std::unique_ptr<playback::PlayerEngine> engine_;
  std::function<void()> afterTick_;
};

enum class Scene { NoDisc, Playing, Paused, Muted, Compact, FullScreen };

struct SceneInfo {
  Scene scene;
  std::string name;  // file name without extension
};
const std::vector<SceneInfo>& AllScenes();

// The panel in `scene`, painted with the prepared sheet and banner.
QImage RenderScene(Scene scene, const QImage& sheet, const QImage& banner);

}  // namespace kv::shots
