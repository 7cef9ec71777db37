#pragma once
// The installer's pictures, taken from its resources: "BACK" and "GADGETS" (type "KVZB": a 24-bit
// BMP in the KVZB container) and the plain layout's bitmaps 107, "CORVANEU", 110, 111 and the
// dialogs' "ERRCOPYU" and "FREESPACEU" (type "BITMAP", PNG files). Each must decode at its size.
// User-interface thread (QImage is fine anywhere, but the window is its only user).

#include <QImage>
#include <optional>
#include <string>

#include "common/resources.h"

namespace kv::install::ui {

struct InstallerPictures {
  QImage back;         // 491 x 283: background and shape of the skinned layout
  QImage gadgets;      // 460 x 350: drawn buttons, progress segments, result icons
  QImage sideBanner;   // 107: 106 x 201
  QImage logo;         // "CORVANEU": 107 x 27
  QImage segments;     // 110: 14 x 16, lit half at x 0, unlit at x 7
  QImage resultIcons;  // 111: 84 x 42, success at x 0, failure at x 42
  QImage errCopy;      // "ERRCOPYU": 106 x 175
  QImage freeSpace;    // "FREESPACEU": 106 x 175
};

inline constexpr char kBitmapType[] = "BITMAP";

// All pictures, or nullopt with `error` naming the first that is missing, damaged or of the wrong size.
std::optional<InstallerPictures> LoadInstallerPictures(const common::ResourceModule& resources, std::string* error);

// One "KVZB" resource holding a BMP, decoded; a null image when it is missing or damaged.
QImage LoadKvzbBitmap(const common::ResourceModule& resources, const char* name);

}  // namespace kv::install::ui
