#pragma once
// The display as sprite copies: for each part of the display, the place on the panel it owns and
// the sprites to copy there. The window paints the panel's own picture under a part and then its
// copies, clipped to the part's place; it repaints only the parts a change names.

#include <vector>

#include "player/skin/skin_layout.h"

namespace kv::display {

// The parts, in the order they are drawn. Bits, so a set of them is a change mask.
enum DisplayPart : unsigned {
  kLine1 = 1u << 0,
  kLine2 = 1u << 1,
  kLine3 = 1u << 2,       // compact panel
  kPlayMode = 1u << 3,
  kCustomList = 1u << 4,
  kPlayState = 1u << 5,   // playing / paused
  kTime = 1u << 6,
  kTimeLabel = 1u << 7,
  kBanner = 1u << 8,
  kTrackNumber = 1u << 9,
  kMute = 1u << 10,
  kLineIndicator = 1u << 11,  // beside line 1: CDDB activity or the track number being entered
  kWindowTitle = 1u << 12,    // no pixels: the window's and task bar's text
  kAllParts = (1u << 13) - 1,
};

// Which picture a sprite comes from.
enum class SpriteSheet {
  Panel,   // image 24: panels, digits, glyphs, labels, indicators (tinted)
  Banner,  // image 4: the no-disc banner frames (not tinted)
};

struct SpriteCopy {
  SpriteSheet sheet = SpriteSheet::Panel;
  skin::Rect source;
  skin::Point target;  // on the panel the drawing belongs to
  bool operator==(const SpriteCopy&) const = default;
};

struct PartDrawing {
  DisplayPart part = kLine1;
  skin::Rect area;                 // the place the part owns; its copies are clipped to it
  std::vector<SpriteCopy> copies;  // in drawing order; none leaves the panel's own picture
  bool operator==(const PartDrawing&) const = default;
};

}  // namespace kv::display
