#pragma once
// The prepared skin pictures as Qt images: the skin library decodes and tints them (no Qt); this
// hands the results to the windows.

#include <QColor>
#include <QImage>

#include <optional>
#include <string>

#include "player/skin/skin_pictures.h"

namespace kv::ui {

struct QtSkin {
  QImage splash;  // picture 1
  QImage banner;  // picture 4
  QImage dialog;  // picture 5
  QImage sheet;   // picture 24
  QColor lit;     // the two display colours
  QColor dim;
  int hue = 0;
};

QImage ToQImage(const skin::RgbImage& image);
QtSkin ToQtSkin(const skin::PreparedSkin& prepared);

// The committed pictures, loaded and tinted for "DisplayColorHue"; nullopt, with the reason in
// `error`, when they cannot be decoded.
std::optional<QtSkin> PrepareQtSkin(int hueDegrees, std::string* error = nullptr);

}  // namespace kv::ui
