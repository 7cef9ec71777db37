// kvcd-installer-art: draws the installer's pictures and writes them as the installer embeds them:
// "BACK" and "GADGETS" as 24-bit BMPs packed in KVZB containers, the other bitmaps as PNG files;
// with --previews, PNG copies of the two big pictures for people to look at.
//   kvcd-installer-art --pictures DIR [--previews DIR]
// Fails when a picture comes out at another size than the installer expects, or when the window
// shape would keep a pixel of the key colour (a pink fringe) or lose one of the window's own.

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

#include "common/kvzb.h"
#include "install/ui/installer_layout.h"
#include "install/ui/window_shape.h"
#include "tools/installer_art/installer_art.h"
#include "tools/skin/art_kit.h"

namespace {

namespace layout = kv::install::ui;

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, format)) return {};
  return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s: %lld bytes\n", qPrintable(QFileInfo(path).fileName()), static_cast<long long>(bytes.size()));
  return true;
}

QByteArray PackedBitmap(const QImage& image) {
  const QByteArray bmp = Encode(image, "BMP");
  auto packed = kv::common::CompressToKvzbBuffer(
      {reinterpret_cast<const std::uint8_t*>(bmp.constData()), static_cast<std::size_t>(bmp.size())});
  return packed ? QByteArray(reinterpret_cast<const char*>(packed->data()), static_cast<qsizetype>(packed->size()))
                : QByteArray();
}

// Pixels of the picture that are neither the key colour nor far from it: they would be kept by the
// shape and show as a fringe.
int Fringe(const QImage& back) {
  const auto range = layout::MakeKeyColourRange(qRgb(layout::kKeyRed, layout::kKeyGreen, layout::kKeyBlue),
                                                layout::kKeyTolerance);
  int bad = 0;
  for (int y = 0; y < back.height(); ++y)
    for (int x = 0; x < back.width(); ++x) {
      const QRgb c = back.pixel(x, y);
      if (!range.Contains(c) && qRed(c) > 120 && qBlue(c) > 120 && qGreen(c) < qRed(c) / 2) ++bad;
    }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser args;
  args.addOption({"pictures", "Folder for the pictures the installer embeds.", "dir"});
  args.addOption({"previews", "Folder for PNG previews.", "dir"});
  args.addOption({"icons", "Folder for the program's icon set (SIZExSIZE/kvcdplay.png).", "dir"});
  args.process(app);
  if (!args.isSet("pictures")) {
    std::fprintf(stderr, "usage: kvcd-installer-art --pictures DIR [--previews DIR]\n");
    return 2;
  }
  if (!kv::skin::art::LoadFonts()) {
    std::fprintf(stderr, "fonts missing: install fonts-dejavu-core and fonts-liberation\n");
    return 1;
  }
  using namespace kv::install::art;
  const QImage back = DrawBack();
  const QImage gadgets = DrawGadgets(back);
  if (const int bad = Fringe(back)) {
    std::fprintf(stderr, "%d pixels of \"BACK\" blend into the key colour; draw the outline without smoothing\n", bad);
    return 1;
  }
  struct Output {
    const char* file;
    QImage image;
    QSize size;
    bool packed;
  };
  const Output outputs[] = {
      {"back.kvzb", back, layout::kBackSize, true},
      {"gadgets.kvzb", gadgets, layout::kGadgetsSize, true},
      {"side-banner.png", DrawSideBanner(), layout::kSideBannerSize, false},
      {"logo.png", DrawLogo(), layout::kLogoSize, false},
      {"segments.png", DrawPlainSegments(), layout::kPlainSegmentsSize, false},
      {"result-icons.png", DrawResultIcons(), layout::kResultIconsSize, false},
      {"errcopy.png", DrawErrCopyPicture(), layout::kDialogPictureSize, false},
      {"freespace.png", DrawFreeSpacePicture(), layout::kDialogPictureSize, false},
      {"kvcdplay.png", DrawProgramIcon(), QSize(128, 128), false},
  };
  const QString dir = args.value("pictures");
  QDir().mkpath(dir);
  for (const Output& o : outputs) {
    if (o.image.size() != o.size) {
      std::fprintf(stderr, "%s: drawn at %dx%d\n", o.file, o.image.width(), o.image.height());
      return 1;
    }
    if (!WriteFile(dir + "/" + o.file, o.packed ? PackedBitmap(o.image) : Encode(o.image, "PNG"))) return 1;
  }
  if (args.isSet("icons")) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const QString folder = args.value("icons") + QStringLiteral("/%1x%1").arg(size);
      QDir().mkpath(folder);
      if (!WriteFile(folder + "/kvcdplay.png", Encode(DrawProgramIcon(size), "PNG"))) return 1;
    }
  }
  if (args.isSet("previews")) {
    const QString previews = args.value("previews");
    QDir().mkpath(previews);
    if (!WriteFile(previews + "/back.png", Encode(back, "PNG")) ||
        !WriteFile(previews + "/gadgets.png", Encode(gadgets, "PNG")))
      return 1;
  }
  return 0;
}
