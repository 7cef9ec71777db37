// kvcd-skin-generator: draws the skin pictures and writes them as the JPEGs the player embeds, the
// player's own cursors as PNGs (cursors/), plus PNG previews (the panel also at two other hues) for
// people to look at.
//   kvcd-skin-generator --pictures DIR [--previews DIR] [--quality N]
// Fails when a part of the sheet meant to stay grey is drawn in colour, or when a pixel drawn grey
// in a tinted part of the sheet or of the dialogs' picture does not decode as grey.

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

#include "player/skin/jpeg_decoder.h"
#include "player/skin/skin_layout.h"
#include "player/skin/skin_pictures.h"
#include "player/skin/tint.h"
#include "tools/skin/art_kit.h"
#include "tools/skin/cursor_art.h"
#include "tools/skin/grey_keeping_encoder.h"
#include "tools/skin/jpeg_writer.h"
#include "tools/skin/other_art.h"
#include "tools/skin/preview.h"
#include "tools/skin/sheet_art.h"

namespace {

using namespace kv::skin;

// QImage rows are padded to a multiple of four bytes, so the tightly packed RGB rows are copied
// one scanline at a time.
QImage ToQImage(const RgbImage& img) {
  QImage out(img.width, img.height, QImage::Format_RGB888);
  for (int y = 0; y < img.height; ++y)
    std::copy_n(&img.pixels[static_cast<std::size_t>(y) * img.width * 3], img.width * 3, out.scanLine(y));
  return out;
}

// Pixels of the neutral areas that are not grey: exactly (before JPEG) or by the tint's rule (after).
int CountColouredDesign(const QImage& sheet) {
  // Counts every off-grey pixel in the neutral areas but prints only the first, to point at the
  // spot without flooding stderr.
  int bad = 0;
  for (const Rect& r : SheetNeutralAreas())
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x) {
        const QRgb c = sheet.pixel(x, y);
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) {
          if (bad++ == 0) std::fprintf(stderr, "coloured design pixel at (%d,%d): %d %d %d\n", x, y, qRed(c), qGreen(c), qBlue(c));
        }
      }
  return bad;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any earlier file in place.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

bool WritePreviews(const QString& dir, const QByteArray (&jpegs)[4]) {
  kv::common::ResourceModule module;
  // These names follow the order of jpegs: splash, banner, dialog controls, sheet. Decoding them
  // through the player's own loader and tint makes the previews show what the player will show.
  const char* names[4] = {"1", "4", "5", "24"};
  for (int i = 0; i < 4; ++i) module.Add({names[i], kSkinResourceType, kv::skin::art::BytesOf(jpegs[i])});
  std::string error;
  auto decoded = LoadSkinPictures(module, &error);
  if (!decoded) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  QDir().mkpath(dir);
  bool ok = ToQImage(decoded->splash).save(dir + "/splash.png") &&
            ToQImage(decoded->banner).save(dir + "/no-disc-banner.png") &&
            ToQImage(decoded->dialog).save(dir + "/dialog-controls.png") &&
            ToQImage(decoded->sheet).save(dir + "/sheet.png");
  // Once a save fails, && skips the rest. The untinted dialog picture is saved above, so tinted
  // copies of it are written only for hues 120 and 240.
  for (int hue : {0, 120, 240}) {
    const PreparedSkin skin = TintSkin(*decoded, hue);
    const QImage sheet = ToQImage(skin.pictures.sheet);
    ok = ok && kv::skin::art::SamplePanel(sheet).save(dir + QString("/panel-hue-%1.png").arg(hue)) &&
         kv::skin::art::SampleCompact(sheet).save(dir + QString("/compact-hue-%1.png").arg(hue));
    if (hue != 0) ok = ok && ToQImage(skin.pictures.dialog).save(dir + QString("/dialog-controls-hue-%1.png").arg(hue));
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QGuiApplication is built so the tool runs without a display. A platform already
  // chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser args;
  args.addOption({"pictures", "Folder for the JPEG pictures.", "dir"});
  args.addOption({"previews", "Folder for PNG previews.", "dir"});
  args.addOption({"quality", "JPEG quality of brightness (default 95).", "n", "95"});
  args.process(app);
  if (!args.isSet("pictures")) {
    std::fprintf(stderr, "usage: kvcd-skin-generator --pictures DIR [--previews DIR] [--quality N]\n");
    return 2;
  }
  if (!kv::skin::art::LoadFonts()) {
    std::fprintf(stderr, "fonts missing: install fonts-dejavu-core and fonts-liberation\n");
    return 1;
  }
  const int quality = args.value("quality").toInt();
  // The sheet is checked before anything is encoded. A coloured pixel in a neutral area ends the
  // run with exit code 1.
  const QImage sheet = kv::skin::art::DrawSheet();
  if (int bad = CountColouredDesign(sheet)) {
    std::fprintf(stderr, "%d coloured pixels where the sheet must be grey\n", bad);
    return 1;
  }
  const QImage pictures[4] = {kv::skin::art::DrawSplash(), kv::skin::art::DrawBanner(sheet),
                              kv::skin::art::DrawDialogControls(), sheet};
  const char* files[4] = {"splash.jpg", "no-disc-banner.jpg", "dialog-controls.jpg", "sheet.jpg"};
  QByteArray jpegs[4];
  // Only the dialog controls (2) and the sheet (3) have tinted rectangles, so only they go through
  // the grey-keeping encoder; for the others offGrey stays 0. All four are encoded and checked
  // before any file is written, so a failed check leaves the folder untouched.
  for (int i = 0; i < 4; ++i) {
    int offGrey = 0;
    if (i == 3) {
      jpegs[i] = kv::skin::art::EncodeKeepingGreys(pictures[i], kSheetTint, SheetSprites(), quality, &offGrey);
    } else if (i == 2) {
      jpegs[i] = kv::skin::art::EncodeKeepingGreys(pictures[i], kDialogTint, DialogSprites(), quality, &offGrey);
    } else {
      jpegs[i] = kv::skin::art::EncodeJpeg(pictures[i], quality);
    }
    if (jpegs[i].isEmpty()) {
      std::fprintf(stderr, "JPEG encoding failed for %s\n", files[i]);
      return 1;
    }
    if (offGrey > 0) {
      std::fprintf(stderr, "%s: %d pixels drawn grey in its tinted parts do not decode grey; change the drawing there\n",
                   files[i], offGrey);
      return 1;
    }
  }
  const QString dir = args.value("pictures");
  QDir().mkpath(dir);
  for (int i = 0; i < 4; ++i) {
    if (!WriteFile(dir + "/" + files[i], jpegs[i])) return 1;
    std::printf("%s: %lld bytes\n", files[i], static_cast<long long>(jpegs[i].size()));
  }
  QDir().mkpath(dir + "/cursors");
  const std::pair<const char*, QImage> cursors[] = {{"arrow", kv::skin::art::DrawArrowCursor()},
                                                    {"hand", kv::skin::art::DrawHandCursor()},
                                                    {"wait", kv::skin::art::DrawWaitCursor()}};
  for (const auto& [name, image] : cursors) {
    // Each cursor is encoded into memory first, so it goes through the same WriteFile as the
    // JPEGs.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || !WriteFile(dir + "/cursors/" + name + ".png", png)) return 1;
  }
  // Previews are decoded from the JPEG bytes just written, not from the drawings.
  if (args.isSet("previews") && !WritePreviews(args.value("previews"), jpegs)) return 1;
  return 0;
}
