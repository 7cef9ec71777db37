// panel-screenshots OUTDIR [HUE]
// panel-screenshots --sprite X Y W H HUE OUT.png
// Writes the player's panel in its known states as PNG files into OUTDIR, painted with the skin
// tinted for HUE (default: the "DisplayColorHue" a new user gets), and the playing panel in the
// three primary hues. Run on the offscreen platform by tools/screenshots.sh. With --sprite it writes
// one rectangle of the sprite sheet tinted for HUE (what a test expects to see on a real screen).

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/settings/settings.h"
#include "player/ui/qt_skin.h"
#include "tools/screenshots/panel_scenes.h"

int main(int argc, char** argv) {
  if (argc == 8 && std::string(argv[1]) == "--sprite") {
    QApplication app(argc, argv);
    std::string error;
    auto skin = kv::ui::PrepareQtSkin(std::atoi(argv[6]), &error);
    if (!skin) {
      std::fprintf(stderr, "panel-screenshots: %s\n", error.c_str());
      return 1;
    }
    const QRect r(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    return skin->sheet.copy(r).save(QString::fromLocal8Bit(argv[7])) ? 0 : 1;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: panel-screenshots OUTDIR [HUE]\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "panel-screenshots: cannot make %s\n", argv[1]);
    return 1;
  }
  const int hue = argc == 3 ? std::atoi(argv[2]) : kv::settings::Settings{}.displayColorHue;

  auto write = [&](const QImage& image, const QString& name) {
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!image.save(path)) {
      std::fprintf(stderr, "panel-screenshots: cannot write %s\n", path.toLocal8Bit().constData());
      return false;
    }
    std::printf("%s\n", path.toLocal8Bit().constData());
    return true;
  };
  auto skinFor = [](int h) {
    std::string error;
    auto skin = kv::ui::PrepareQtSkin(h, &error);
    if (!skin) std::fprintf(stderr, "panel-screenshots: %s\n", error.c_str());
    return skin;
  };

  auto skin = skinFor(hue);
  if (!skin) return 1;
  for (const kv::shots::SceneInfo& scene : kv::shots::AllScenes())
    if (!write(kv::shots::RenderScene(scene.scene, skin->sheet, skin->banner), QString::fromStdString(scene.name)))
      return 1;
  for (int other : {0, 120, 240}) {
    auto tinted = skinFor(other);
    if (!tinted) return 1;
    if (!write(kv::shots::RenderScene(kv::shots::Scene::Playing, tinted->sheet, tinted->banner),
               QStringLiteral("playing-hue-%1").arg(other)))
      return 1;
  }
  return 0;
}
