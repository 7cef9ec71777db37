#pragma once
// The skin pictures: loading the four JPEG pictures (resources "1", "4", "5" and "24" of type
// "11000"), checking their sizes against the layout, and preparing them for a display hue (the
// tinted rectangles of pictures 5 and 24 turned by the hue, plus the two display colours).
// Pure functions over values; safe from any thread.

#include <optional>
#include <string>

#include "common/resources.h"
#include "player/skin/rgb_image.h"
#include "player/skin/tint.h"

namespace kv::skin {

inline constexpr const char* kSkinResourceType = "11000";

// The pictures as committed with the program, compiled in (player/skin/pictures); defined by the
// library kv_skin_pictures, which only the programs and tests that show the skin link.
const common::ResourceModule& EmbeddedSkinPictures();

struct SkinPictures {
  RgbImage splash;   // picture 1
  RgbImage banner;   // picture 4, never tinted
  RgbImage dialog;   // picture 5
  RgbImage sheet;    // picture 24
};

// Decodes the four pictures. nullopt, with the picture and the reason in `error`, when one is
// missing, damaged or not of the size the layout expects.
std::optional<SkinPictures> LoadSkinPictures(const common::ResourceModule& module, std::string* error = nullptr);

struct PreparedSkin {
  SkinPictures pictures;  // tinted
  DisplayColors colors;
  int hue = 0;
};

// Copies of `decoded` with the tinted rectangles of pictures 5 and 24 turned by `hueDegrees`.
PreparedSkin TintSkin(const SkinPictures& decoded, int hueDegrees);

// Load and tint in one step, as the player does at start-up and when the hue changes.
std::optional<PreparedSkin> PrepareSkin(const common::ResourceModule& module, int hueDegrees,
                                        std::string* error = nullptr);

}  // namespace kv::skin
