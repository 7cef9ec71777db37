/*
 * Loads the installer's pictures from the resources. Each one is looked up, unpacked from its KVZB
 * container where it has one, and decoded. It is then checked against its expected size, and the
 * first failure ends the load with a message.
 */
#include "install/ui/installer_pictures.h"

#include "common/kvzb.h"
#include "install/ui/installer_layout.h"

namespace kv::install::ui {
namespace {

QImage Decode(std::span<const std::uint8_t> bytes, const char* format) {
  QImage image;
  image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), format);
  // Every decoded picture is brought to RGB32, so later code sees one pixel format; a failed
  // decode stays null.
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage LoadBitmap(const common::ResourceModule& resources, const char* name) {
  auto bytes = resources.Find(name, kBitmapType);
  return bytes ? Decode(*bytes, "PNG") : QImage();
}

}  // namespace

QImage LoadKvzbBitmap(const common::ResourceModule& resources, const char* name) {
  auto container = resources.Find(name, "KVZB");
  if (!container) return {};
  auto bmp = common::UncompressKvzbBuffer(*container);
  if (!bmp) return {};
  return Decode(*bmp, "BMP");
}

std::optional<InstallerPictures> LoadInstallerPictures(const common::ResourceModule& resources, std::string* error) {
  InstallerPictures p;
  struct Entry {
    QImage* image;
    const char* name;
    bool kvzb;
    QSize size;
  };
  const Entry entries[] = {
      {&p.back, "BACK", true, kBackSize},
      {&p.gadgets, "GADGETS", true, kGadgetsSize},
      {&p.sideBanner, "107", false, kSideBannerSize},
      {&p.logo, "CORVANEU", false, kLogoSize},
      {&p.segments, "110", false, kPlainSegmentsSize},
      {&p.resultIcons, "111", false, kResultIconsSize},
      {&p.errCopy, "ERRCOPYU", false, kDialogPictureSize},
      {&p.freeSpace, "FREESPACEU", false, kDialogPictureSize},
  };
  // A failure returns nullopt at once, so the pictures after it are not tried.
  for (const Entry& e : entries) {
    *e.image = e.kvzb ? LoadKvzbBitmap(resources, e.name) : LoadBitmap(resources, e.name);
    if (e.image->isNull() || e.image->size() != e.size) {
      if (error)
        *error = std::string("the picture \"") + e.name + "\" is " +
                 (e.image->isNull() ? "missing or damaged" : "not of its size");
      return std::nullopt;
    }
  }
  return p;
}

}  // namespace kv::install::ui
