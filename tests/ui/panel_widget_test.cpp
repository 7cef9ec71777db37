/*
 * Checks what PanelWidget paints by giving it skin pictures whose pixels encode their own
 * coordinates, then decoding each grabbed pixel back into the sheet or banner position it was
 * copied from. The fixture binds a QtPlayerView to the panel, so tests drive it through Refresh
 * and Tick as the player does. Other tests cover repaint regions, the compact and full-screen
 * layouts, the window shape and colour conversion.
 */
#include "player/ui/panel_widget.h"

#include <gtest/gtest.h>

#include <QPaintEvent>

#include "player/skin/glyph_table.h"
#include "player/skin/skin_layout.h"
#include "player/ui/panel_look.h"
#include "player/ui/qt_player_view.h"
#include "tests/display/display_probe.h"
#include "tests/ui/qt_test_app.h"

namespace kv::ui {
namespace {

// A sheet whose every pixel names its own place: red and green the low bits of x and y, blue the
// high bits of x with a mark for the picture (0x80 the sheet, 0x40 the banner). A pixel painted on
// the panel then tells which sheet pixel was copied there.
QImage CoordinateSheet(skin::Size size, int mark) {
  QImage image(size.w, size.h, QImage::Format_RGB32);
  for (int y = 0; y < size.h; ++y)
    for (int x = 0; x < size.w; ++x) image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) | mark));
  return image;
}

struct Source {
  bool banner = false;
  int x = -1;
  int y = -1;
  bool operator==(const Source&) const = default;
};

Source SourceOf(const QImage& grab, int x, int y) {
  const QRgb p = grab.pixel(x, y);
  const int b = qBlue(p);
  // Reverses CoordinateSheet: bit 0x40 of blue picks the banner, and blue's low four bits are x's
  // high bits. Blue 0x81, red 44 and green 5 decode to sheet (300, 5).
  return {(b & 0x40) != 0, ((b & 0x0F) << 8) | qRed(p), qGreen(p)};
}

std::ostream& operator<<(std::ostream& os, const Source& s) {
  return os << (s.banner ? "banner" : "sheet") << "(" << s.x << "," << s.y << ")";
}

// Records the region of every paint event of a widget.
struct PaintRecorder final : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
  std::vector<QRegion> regions;
};

using display::probe::Playing;

struct PanelFixture : ::testing::Test {
  PanelFixture() {
    panel.SetSkin(CoordinateSheet(skin::kSheetSize, 0x80), CoordinateSheet(skin::kBannerImageSize, 0x40));
  }
  QImage Grab() { return panel.grab().toImage(); }
  // Members initialise in declaration order, so the application exists before panel and view are
  // built.
  QApplication& app = test::App();  // before any widget
  PanelWidget panel;
  QtPlayerView view{panel};
};

TEST_F(PanelFixture, SpritesLandWhereTheModelPutsThem) {
  // Playing(83) shows 83 seconds as 1:23, and track 3, as the window title checked below also
  // reads.
  view.Refresh(Playing(83), playback::kPartAll);
  const QImage image = Grab();
  ASSERT_EQ(image.size(), QSize(577, 171));
  struct Case { const char* what; QPoint at; Source from; };
  // Large digit sprites sit 12 pixels apart from x 592, so digit 3 starts at 592 + 12 * 3 = 628.
  // The far corner adds 11 across and 19 down (row 2 + 19 = 21). The entry count uses the small
  // digits, 8 apart from x 587, on row 122.
  const Case cases[] = {
      {"panel corner pixel", {0, 0}, {false, 0, 0}},
      {"panel under the display", {420, 160}, {false, 420, 160}},
      {"seconds units 3", {242, 61}, {false, 592 + 12 * 3, 2}},
      {"seconds units, far corner", {253, 80}, {false, 592 + 12 * 3 + 11, 21}},
      {"blank minutes tens", {201, 61}, {false, skin::kBlankDigitSprite.x, skin::kBlankDigitSprite.y}},
      {"track number 3", {289, 62}, {false, 592 + 12 * 3, 2}},
      {"entry count tens 1", {336, 62}, {false, 587 + 8, 122}},
      {"line 1 'A'", {134, 85}, {false, skin::Line1GlyphSprite(skin::GlyphOf('A')).x,
                                 skin::Line1GlyphSprite(skin::GlyphOf('A')).y}},
      {"line 2 'l'", {143, 103}, {false, skin::Line2GlyphSprite(skin::GlyphOf('l')).x,
                                  skin::Line2GlyphSprite(skin::GlyphOf('l')).y}},
  };
  for (const Case& c : cases) EXPECT_EQ(SourceOf(image, c.at.x(), c.at.y()), c.from) << c.what;
  EXPECT_EQ(panel.window()->windowTitle(), QStringLiteral("1:23 (03) - KV-CDPlayer"));
}

TEST_F(PanelFixture, BannerFramesComeFromTheBannerPicture) {
  playback::DisplayState none;
  view.Refresh(none, playback::kPartAll);
  for (int step = 1; step <= 3; ++step) {
    view.Tick();
    const Source got = SourceOf(Grab(), 140, 29);
    // Each Tick moves the banner frame 28 rows up the banner picture: step 1 reads row 56, step 2
    // row 28 and step 3 row 0, all at the same panel pixel.
    EXPECT_EQ(got, (Source{true, 0, 84 - 28 * step})) << "step " << step;
  }
}

TEST_F(PanelFixture, RepaintsOnlyThePlacesAChangeNames) {
  panel.show();
  view.Refresh(Playing(83), playback::kPartAll);
  // Lets the first full repaint happen before the recorder goes in, so only the paint caused by
  // the time change is counted.
  QCoreApplication::processEvents();
  PaintRecorder recorder;
  panel.installEventFilter(&recorder);

  view.Refresh(Playing(84), playback::kPartTime);
  QCoreApplication::processEvents();
  // Going from 83 to 84 seconds with only kPartTime named must give a single paint covering
  // exactly the time area.
  ASSERT_EQ(recorder.regions.size(), 1u);
  EXPECT_EQ(recorder.regions[0], QRegion(QRect(skin::kTimeArea.x, skin::kTimeArea.y, skin::kTimeArea.w,
                                               skin::kTimeArea.h)));

  recorder.regions.clear();
  // With the state unchanged and no banner showing, a Tick must schedule no paint at all.
  view.Tick();  // nothing moves
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.regions.empty());
  panel.removeEventFilter(&recorder);
}

TEST_F(PanelFixture, CompactPanelComesFromItsPlaceOnTheSheet) {
  panel.SetMode(PanelWidget::Mode::Compact);
  view.SetCompact(true);
  view.Refresh(Playing(83), playback::kPartAll);
  const QImage image = Grab();
  ASSERT_EQ(image.size(), QSize(310, 34));
  // The compact panel is the 310x34 area of the sheet with its top-left at (577, 137). Its seconds
  // digit 3 uses the small digits, at 587 + 8 * 3.
  EXPECT_EQ(SourceOf(image, 0, 0), (Source{false, 577, 137}));
  EXPECT_EQ(SourceOf(image, 300, 30), (Source{false, 577 + 300, 137 + 30}));
  EXPECT_EQ(SourceOf(image, 52, 10), (Source{false, 587 + 8 * 3, 122}));  // seconds units of 1:23
}

TEST_F(PanelFixture, FullScreenCentresThePanelOnTheBackdropWithoutItsCorners) {
  panel.SetMode(PanelWidget::Mode::FullScreen);
  panel.resize(1024, 768);
  const QColor back(0x00, 0x40, 0x40);
  panel.SetBackdrop(back, true);
  view.Refresh(Playing(83), playback::kPartAll);
  const QImage image = Grab();
  const QPoint o = panel.PanelOffset();
  // Integer division: (1024 - 577) / 2 = 223 and (768 - 171) / 2 = 298.
  EXPECT_EQ(o, QPoint((1024 - 577) / 2, (768 - 171) / 2));
  EXPECT_EQ(SourceOf(image, o.x() + 242, o.y() + 61), (Source{false, 592 + 36, 2}));
  EXPECT_EQ(SourceOf(image, o.x() + 3, o.y()), (Source{false, 3, 0}));  // edge line from 3 on
  EXPECT_EQ(SourceOf(image, o.x() + 1, o.y() + 1), (Source{false, 1, 1}));
  // The corner pixels outside the rounded panel show what lies under the panel: the shadow's
  // lightest ring there is the background itself, since the shadow starts 17 pixels down and right.
  EXPECT_EQ(QColor(image.pixel(o.x(), o.y())), back);
  // (10, 10) lies far outside the centred panel and its shadow, so only the backdrop shows there.
  EXPECT_EQ(QColor(image.pixel(10, 10)), back);
  // Below and right of the panel the shadow darkens towards it.
  const int y = o.y() + 100;
  const QColor near(image.pixel(o.x() + 577 + 2, y)), far(image.pixel(o.x() + 577 + 22, y));
  EXPECT_LT(near.green(), far.green());
  EXPECT_LE(far.green(), back.green());
  EXPECT_GE(near.green(), back.green() / 3);

  panel.SetBackdrop(back, false);
  // With the shadow turned off, the same pixel to the right of the panel is plain backdrop.
  EXPECT_EQ(QColor(Grab().pixel(o.x() + 577 + 2, y)), back);
}

TEST(PanelShape, RoundedCornersCutTheWindow) {
  const QRegion shape = PanelShape(QSize(577, 171));
  // Corners (0, 0) and (576, 170) fall outside the rounding, while (7, 7) and the middles of the
  // top and left edges stay inside.
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  EXPECT_FALSE(shape.contains(QPoint(576, 170)));
  EXPECT_TRUE(shape.contains(QPoint(7, 7)));
  EXPECT_TRUE(shape.contains(QPoint(288, 0)));
  EXPECT_TRUE(shape.contains(QPoint(0, 85)));
  EXPECT_EQ(shape.boundingRect(), QRect(0, 0, 577, 171));
}

TEST(ColorRef, RedIsTheLowByte) {
  // FromColorRef reads 0x00BBGGRR, so 0x404000 gives red 0x00, green 0x40 and blue 0x40.
  EXPECT_EQ(FromColorRef(0x404000), QColor(0x00, 0x40, 0x40));
  EXPECT_EQ(FromColorRef(0x0000FF), QColor(0xFF, 0, 0));
}

}  // namespace
}  // namespace kv::ui
