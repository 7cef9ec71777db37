/*
 * Loads the four skin JPEGs from a resource module by number, checks each decoded size against the
 * size the layout expects, and makes a tinted copy for a display hue. LoadSkinPictures tries
 * pictures 1, 4, 5 and 24 in that order and stops at the first failure, so `error` names only that
 * picture. TintSkin turns the tint rectangles of the dialog and sheet copies and leaves splash and
 * banner as decoded; PrepareSkin chains the two steps.
 */
#include "player/skin/skin_pictures.h"

#include "player/skin/jpeg_decoder.h"
#include "player/skin/skin_layout.h"

namespace kv::skin {
namespace {

bool LoadOne(const common::ResourceModule& module, Picture which, Size expected, RgbImage& out, std::string* error) {
  // The resource name is the picture's number in decimal, e.g. Picture::Sheet looks up "24".
  const std::string name = std::to_string(static_cast<int>(which));
  auto bytes = module.Find(name, kSkinResourceType);
  if (!bytes) {
    if (error) *error = "skin picture " + name + " is missing";
    return false;
  }
  std::string why;
  auto image = DecodeJpeg(*bytes, &why);
  if (!image) {
    if (error) *error = "skin picture " + name + " is damaged: " + why;
    return false;
  }
  // A picture that decodes but has another size is refused, e.g. a 998 x 171 sheet gives "skin
  // picture 24 is 998x171, not 999x171".
  if (image->width != expected.w || image->height != expected.h) {
    if (error) {
      *error = "skin picture " + name + " is " + std::to_string(image->width) + "x" + std::to_string(image->height) +
               ", not " + std::to_string(expected.w) + "x" + std::to_string(expected.h);
    }
    return false;
  }
  // `out` is written only on success, so a failed load leaves the target image as it was.
  out = std::move(*image);
  return true;
}

}  // namespace

std::optional<SkinPictures> LoadSkinPictures(const common::ResourceModule& module, std::string* error) {
  SkinPictures p;
  if (!LoadOne(module, Picture::Splash, kSplashSize, p.splash, error) ||
      !LoadOne(module, Picture::NoDiscBanner, kBannerImageSize, p.banner, error) ||
      !LoadOne(module, Picture::DialogControls, kDialogImageSize, p.dialog, error) ||
      !LoadOne(module, Picture::Sheet, kSheetSize, p.sheet, error))
    return std::nullopt;
  return p;
}

PreparedSkin TintSkin(const SkinPictures& decoded, int hueDegrees) {
  // `out` starts as a copy of `decoded`, so only the copy is tinted and the same decoded pictures
  // can be tinted again for another hue.
  PreparedSkin out{decoded, DisplayColorsFor(hueDegrees), hueDegrees};
  for (const TintRect& r : kDialogTint) Tint(out.pictures.dialog, r, hueDegrees);
  for (const TintRect& r : kSheetTint) Tint(out.pictures.sheet, r, hueDegrees);
  return out;
}

std::optional<PreparedSkin> PrepareSkin(const common::ResourceModule& module, int hueDegrees, std::string* error) {
  auto decoded = LoadSkinPictures(module, error);
  if (!decoded) return std::nullopt;
  return TintSkin(*decoded, hueDegrees);
}

}  // namespace kv::skin
