#pragma once
// playback::PlayerView for the player window: the engine's display state goes into the display
// model, and the panel repaints the parts the model says changed; the window title follows.
// The window's 100 ms timer calls Tick() right after the engine's. User-interface thread only.

#include <functional>
#include <vector>

#include <QString>

#include "player/display/display_model.h"
#include "player/playback/player_view.h"

namespace kv::ui {

class PanelWidget;

class QtPlayerView final : public playback::PlayerView {
 public:
  explicit QtPlayerView(PanelWidget& panel);

  void Refresh(const playback::DisplayState& state, unsigned parts) override;
  bool IsCompact() const override { return model_.Compact(); }

  // Scrolling, blinking and the banner: once a timer tick, after the engine's.
  void Tick();
  // The compact panel's display (the window switches the panel itself).
  void SetCompact(bool compact);
  void SetScroll(bool on) { model_.SetScroll(on); }
  // Where the window and task bar title goes (by default the panel's window).
  void OnTitle(std::function<void(const QString&)> setTitle) { setTitle_ = std::move(setTitle); }
  // Also told of every refresh from the engine, after the display (the desktop's media controls
  // follow the engine this way, with no timer of their own).
  void OnRefresh(std::function<void(const playback::DisplayState&, unsigned parts)> listener) {
    listeners_.push_back(std::move(listener));
  }

  const display::DisplayModel& Model() const { return model_; }

 private:
  void Show();

  PanelWidget& panel_;
  display::DisplayModel model_;
  std::function<void(const QString&)> setTitle_;
  std::vector<std::function<void(const playback::DisplayState&, unsigned)>> listeners_;
};

}  // namespace kv::ui
