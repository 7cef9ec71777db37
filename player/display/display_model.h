#pragma once
// The display of the player window: the engine's display state in, sprite copies per part and a
// change mask out. The window feeds it from its PlayerView, ticks it after the engine on the
// 100 ms timer, and repaints only the places TakeChanges() names. Player's thread only.

#include <string>
#include <vector>

#include "player/display/display_content.h"
#include "player/display/display_parts.h"
#include "player/playback/player_view.h"

namespace kv::display {

class DisplayModel {
 public:
  DisplayModel();

  // "ScrollDisplay".
  void SetScroll(bool on) { content_.SetScroll(on); }
  // The compact panel instead of the normal one: every part changes.
  void SetCompact(bool compact);
  bool Compact() const { return content_.Compact(); }

  // The engine's newest state (PlayerView::Refresh).
  void Apply(const playback::DisplayState& state);
  // The 100 ms timer, after the engine's Tick().
  void Tick();

  // Every part of the current panel, in drawing order.
  const std::vector<PartDrawing>& Drawings() const { return drawings_; }
  // The part's drawing, or nullptr when the current panel has no such part.
  const PartDrawing* Find(DisplayPart part) const;
  // What the display shows, in characters (the terminal view prints the same).
  ShownDisplay Shown() const { return content_.Shown(); }
  const DisplayContent& Content() const { return content_; }

  struct Changes {
    unsigned parts = 0;               // DisplayPart bits
    std::vector<skin::Rect> areas;    // places to repaint: the changed parts' old and new places
    bool whole = false;               // the panel changed: repaint all of it
  };
  // What changed since the last call (and forgets it).
  Changes TakeChanges();

 private:
  void Recompose(bool whole);

  DisplayContent content_;
  std::vector<PartDrawing> drawings_;
  std::string windowTitle_;
  Changes pending_;
};

}  // namespace kv::display
