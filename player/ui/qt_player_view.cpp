/*
 * Feeds the engine's display state and the timer's ticks into the display model, then paints only
 * what the model reports changed and updates the title.
 */
#include "player/ui/qt_player_view.h"

#include "player/ui/panel_widget.h"
#include "player/ui/qt_text.h"

namespace kv::ui {

QtPlayerView::QtPlayerView(PanelWidget& panel) : panel_(panel) {
  panel_.SetModel(&model_);
  setTitle_ = [this](const QString& title) { panel_.window()->setWindowTitle(title); };
}

void QtPlayerView::Refresh(const playback::DisplayState& state, unsigned parts) {
  model_.Apply(state);
  Show();
  // Listeners hear each refresh after the panel has been painted.
  for (const auto& listener : listeners_) listener(state, parts);
}

void QtPlayerView::Tick() {
  model_.Tick();
  Show();
}

void QtPlayerView::SetCompact(bool compact) {
  model_.SetCompact(compact);
  Show();
}

void QtPlayerView::Show() {
  const display::DisplayModel::Changes changes = model_.TakeChanges();
  // When nothing changed, there is no repaint and no title update.
  if (changes.parts == 0 && !changes.whole) return;
  panel_.ShowChanges(changes);
  if ((changes.parts & display::kWindowTitle) && setTitle_) setTitle_(FromAnsi(model_.Shown().windowTitle));
}

}  // namespace kv::ui
