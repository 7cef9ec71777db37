#pragma once
// Shared by the display and window tests: an engine display state of a disc playing track 3 of 12,
// and the reading of a part's sprite copies back into the characters they show.

#include <string>

#include "player/display/display_parts.h"
#include "player/playback/player_view.h"
#include "player/skin/glyph_table.h"
#include "player/skin/skin_layout.h"

namespace kv::display::probe {

inline playback::DisplayState Playing(int seconds) {
  playback::DisplayState s;
  s.line1 = "Artist";
  s.line2 = "Album";
  s.audioDisc = true;
  s.noDisc = false;
  s.playing = true;
  s.trackNumber = 3;
  s.entryCount = 12;
  s.timeSeconds = seconds;
  s.windowTitle = "1:23 (03) - KV-CDPlayer";
  return s;
}

// The characters a text part's glyph copies show ('?' for a copy that is no glyph of the font).
inline std::string GlyphsOf(const PartDrawing& part, bool large) {
  std::string text;
  for (const SpriteCopy& c : part.copies) {
    char shown = '?';
    for (int n = 0; n < skin::kGlyphCount && shown == '?'; ++n)
      if ((large ? skin::Line1GlyphSprite(n) : skin::Line2GlyphSprite(n)) == c.source)
        shown = skin::GlyphCharacters()[static_cast<size_t>(n)];
    text += shown;
  }
  return text;
}

}  // namespace kv::display::probe
