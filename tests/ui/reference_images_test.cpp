// The panel in its known states, painted with the committed skin, compared with committed
// reference images. The references are made again only on purpose:
//   KVCD_UPDATE_REFERENCES=1 build/tests/ui/test_ui --gtest_filter='ReferenceImages.*'
// and the change looked at before it is committed.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "player/settings/settings.h"
#include "player/skin/skin_layout.h"
#include "player/ui/qt_skin.h"
#include "tests/support/test_support.h"
#include "tests/ui/qt_test_app.h"
#include "tools/screenshots/panel_scenes.h"

namespace kv::ui {
namespace {

// Pixels that may differ a little (another libjpeg's rounding): a channel may be off by up to
// kChannelTolerance, and at most kOddPixels per thousand may be off by more.
constexpr int kChannelTolerance = 6;
constexpr double kOddPixels = 1.0;

struct Difference {
  bool sameSize = false;
  long long odd = 0;
  long long total = 0;
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  d.sameSize = a.size() == b.size();
  if (!d.sameSize) return d;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      const int off = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
      if (off > kChannelTolerance) ++d.odd;
      ++d.total;
    }
  return d;
}

bool Matches(const Difference& d) { return d.sameSize && d.odd * 1000.0 <= kOddPixels * d.total; }

QtSkin Skin(int hue) {
  std::string error;
  std::optional<QtSkin> skin = PrepareQtSkin(hue, &error);
  EXPECT_TRUE(skin.has_value()) << error;
  return skin ? *skin : QtSkin{};
}

TEST(ReferenceImages, EveryStateLooksAsCommitted) {
  test::App();
  const QtSkin skin = Skin(settings::Settings{}.displayColorHue);
  const bool update = std::getenv("KVCD_UPDATE_REFERENCES") != nullptr;
  for (const shots::SceneInfo& scene : shots::AllScenes()) {
    const QImage shown = shots::RenderScene(scene.scene, skin.sheet, skin.banner);
    const QString path = QString::fromStdString((kv::test::SourceDir() / "tests/ui/reference" / (scene.name + ".png")).string());
    if (update) {
      ASSERT_TRUE(shown.save(path)) << path.toStdString();
      continue;
    }
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "no reference " << path.toStdString();
    const Difference d = Compare(shown, reference);
    EXPECT_TRUE(Matches(d)) << scene.name << ": " << (d.sameSize ? "" : "size differs; ") << d.odd << " of "
                            << d.total << " pixels differ";
  }
}

TEST(ReferenceImages, TheComparisonSeesAChangedDigit) {
  // A test of the yardstick: one digit different must not pass as "a little rounding".
  test::App();
  const QtSkin skin = Skin(0);
  const QImage a = shots::RenderScene(shots::Scene::Playing, skin.sheet, skin.banner);
  QImage b = a;
  const skin::Rect units{242, 61, 12, 20};
  for (int y = units.y; y < units.bottom(); ++y)
    for (int x = units.x; x < units.right(); ++x) b.setPixel(x, y, a.pixel(x + 12, y));  // the 3 wiped with the LCD beside it
  EXPECT_TRUE(Matches(Compare(a, a)));
  EXPECT_FALSE(Matches(Compare(a, b.copy(0, 0, 577, 171))));
  EXPECT_FALSE(Matches(Compare(a, a.copy(0, 0, 576, 171))));
}

// The brightest pixel of a rectangle: a lit segment of the display.
QPoint Brightest(const QImage& image, QRect area) {
  QPoint best = area.topLeft();
  int bestValue = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int v = std::max({qRed(p), qGreen(p), qBlue(p)});
      if (v > bestValue) {
        bestValue = v;
        best = {x, y};
      }
    }
  return best;
}

TEST(ReferenceImages, TheDisplayTakesTheHueAndTheMetalStaysGrey) {
  test::App();
  struct Case { int hue; int channel; };  // the channel that dominates a lit segment: 0 red, 1 green, 2 blue
  const Case cases[] = {{0, 0}, {120, 1}, {240, 2}, {360, 0}};
  std::vector<QImage> shown;
  for (const Case& c : cases) {
    const QtSkin skin = Skin(c.hue);
    shown.push_back(shots::RenderScene(shots::Scene::Playing, skin.sheet, skin.banner));
  }
  const QPoint lit = Brightest(shown[0], QRect(242, 61, 12, 20));  // the seconds units of 1:23
  for (size_t i = 0; i < shown.size(); ++i) {
    const QRgb p = shown[i].pixel(lit);
    const int channels[3] = {qRed(p), qGreen(p), qBlue(p)};
    const int want = cases[i].channel;
    for (int other = 0; other < 3; ++other) {
      if (other == want) continue;
      EXPECT_GT(channels[want], channels[other] + 100) << "hue " << cases[i].hue << " channel " << other;
    }
  }
  // A full turn is no turn at all.
  EXPECT_TRUE(Matches(Compare(shown[0], shown[3])));
  EXPECT_EQ(Compare(shown[0], shown[3]).odd, 0);
  // The panel's metal, buttons and labels keep their grey in every hue.
  for (const skin::Rect& area : skin::SheetNeutralAreas()) {
    if (area.x >= skin::kPanel.right() || area.y >= skin::kPanel.bottom()) continue;  // the compact panel
    const QRect r(area.x, area.y, std::min(area.w, skin::kPanel.right() - area.x),
                  std::min(area.h, skin::kPanel.bottom() - area.y));
    for (size_t i = 1; i < shown.size(); ++i)
      EXPECT_EQ(shown[0].copy(r), shown[i].copy(r)) << "hue " << cases[i].hue << " changed the grey at " << area.x << ","
                                                    << area.y;
  }
}

}  // namespace
}  // namespace kv::ui
