/*
 * Keeps the last composed drawings. After each input it composes again and adds to pending_ the
 * parts and places that differ. TakeChanges hands over what has built up across calls and clears
 * it.
 */
#include "player/display/display_model.h"

#include <utility>

#include "player/display/display_composer.h"

namespace kv::display {

DisplayModel::DisplayModel() { Recompose(true); }

void DisplayModel::SetCompact(bool compact) {
  if (compact == content_.Compact()) return;
  content_.SetCompact(compact);
  Recompose(true);
}

void DisplayModel::Apply(const playback::DisplayState& state) {
  content_.Apply(state);
  Recompose(false);
}

void DisplayModel::Tick() {
  if (content_.Tick()) Recompose(false);
}

const PartDrawing* DisplayModel::Find(DisplayPart part) const {
  for (const PartDrawing& d : drawings_)
    if (d.part == part) return &d;
  return nullptr;
}

void DisplayModel::Recompose(bool whole) {
  const ShownDisplay shown = content_.Shown();
  std::vector<PartDrawing> next = ComposeDisplay(shown);
  // A new panel or a different part count makes comparing by index meaningless, so every new part
  // is flagged and the whole panel is marked.
  if (whole || next.size() != drawings_.size()) {
    pending_.whole = true;
    for (const PartDrawing& d : next) pending_.parts |= d.part;
  } else {
    for (size_t i = 0; i < next.size(); ++i) {
      if (next[i] == drawings_[i]) continue;
      pending_.parts |= next[i].part;
      // Both the old and the new place are queued, so a part that moved or shrank also has its old
      // place repainted.
      if (!drawings_[i].area.empty()) pending_.areas.push_back(drawings_[i].area);
      if (!next[i].area.empty() && !(next[i].area == drawings_[i].area)) pending_.areas.push_back(next[i].area);
    }
  }
  if (shown.windowTitle != windowTitle_) {
    windowTitle_ = shown.windowTitle;
    pending_.parts |= kWindowTitle;
  }
  drawings_ = std::move(next);
}

DisplayModel::Changes DisplayModel::TakeChanges() { return std::exchange(pending_, Changes{}); }

}  // namespace kv::display
