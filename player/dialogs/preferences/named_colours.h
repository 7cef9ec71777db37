#pragma once
// The 40 named colours of the colour chooser's pop-up, in the order it shows them (8 a row).

#include <array>

#include "player/dialogs/preferences/colour_hue.h"

namespace kv::dialogs {

struct NamedColour {
  const char* name;  // the tooltip, as written ("Pale green " ends with a blank)
  RgbColour colour;
};

inline constexpr int kPaletteColumns = 8;
const std::array<NamedColour, 40>& PaletteColours();

}  // namespace kv::dialogs
