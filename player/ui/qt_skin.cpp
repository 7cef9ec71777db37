/*
 * Turns the skin library's decoded and tinted pictures into Qt images and colours for the windows.
 */
#include "player/ui/qt_skin.h"

namespace kv::ui {
namespace {

QColor ToQColor(skin::Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

QImage ToQImage(const skin::RgbImage& image) {
  // An empty or zero-sized picture yields a null QImage.
  if (image.width <= 0 || image.height <= 0) return {};
  // The decoded rows have no padding; QImage copies them into its own aligned rows.
  const QImage view(image.pixels.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888);
  // The conversion makes a separate copy, so the result does not depend on image.pixels once this
  // returns.
  return view.convertToFormat(QImage::Format_RGB32);
}

QtSkin ToQtSkin(const skin::PreparedSkin& prepared) {
  QtSkin out;
  out.splash = ToQImage(prepared.pictures.splash);
  out.banner = ToQImage(prepared.pictures.banner);
  out.dialog = ToQImage(prepared.pictures.dialog);
  out.sheet = ToQImage(prepared.pictures.sheet);
  out.lit = ToQColor(prepared.colors.lit);
  out.dim = ToQColor(prepared.colors.dim);
  out.hue = prepared.hue;
  return out;
}

std::optional<QtSkin> PrepareQtSkin(int hueDegrees, std::string* error) {
  std::optional<skin::PreparedSkin> prepared = skin::PrepareSkin(skin::EmbeddedSkinPictures(), hueDegrees, error);
  // A failed preparation leaves its reason in error, when error is given.
  if (!prepared) return std::nullopt;
  return ToQtSkin(*prepared);
}

}  // namespace kv::ui
