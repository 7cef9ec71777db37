#pragma once
// Turns what the display shows into sprite copies from the skin's sheets, part by part, for the
// normal panel (also used in full screen, shifted) and for the compact panel. Pure functions.

#include <string>
#include <vector>

#include "player/display/digit_layout.h"
#include "player/display/display_content.h"
#include "player/display/display_parts.h"

namespace kv::display {

// Every part of the panel `shown.compact` selects, in drawing order.
std::vector<PartDrawing> ComposeDisplay(const ShownDisplay& shown);

// The sheet rectangle of a digit cell (digit, blank or colon of its font).
skin::Rect DigitSprite(const DigitCell& cell);
// Copies of a text's glyphs from `origin`, one cell per character: line 1's font when `large`,
// else the font of lines 2 and 3.
std::vector<SpriteCopy> TextCopies(const std::string& cells, skin::Point origin, bool large);

}  // namespace kv::display
