// The parts of the installer window on their own: the progress formula, the window shape from the
// key colour, the layout choice, the hot spots, the fonts, the pictures, the drawn button and the
// printing of the licence.
#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QPrinter>
#include <QTest>
#include <QTextBrowser>
#include <cstdio>
#include <limits>

#include "install/ui/installer_cursors.h"
#include "install/ui/installer_fonts.h"
#include "install/ui/installer_layout.h"
#include "install/ui/installer_pictures.h"
#include "install/ui/my_button.h"
#include "install/ui/page_painter.h"
#include "install/ui/progress_segments.h"
#include "install/ui/rich_text_dialog.h"
#include "install/ui/ui_resources.h"
#include "install/ui/window_shape.h"
#include "tests/install_ui/window_test_support.h"
#include "tests/support/test_support.h"

namespace kv::install::ui {
namespace {

TEST(ProgressSegments, FormulaTable) {
  // L = ((2 x done x N + 1) / total) / 2, at most N, worked by hand.
  struct Case {
    std::int64_t done, total;
    int segments, lit;
  };
  const std::int64_t big = std::int64_t{3} << 32;  // 12 GiB
  const Case cases[] = {
      {0, 1000, 25, 0},                 // nothing done lights nothing
      {1000, 1000, 25, 25},             // all done lights all
      {1, 1, 46, 46},                   // a total of 1: any byte done lights all
      {5, 1, 46, 46},                   // done past the total stays at N
      {20, 1000, 25, 0},                // 1001 / 1000 = 1, / 2 = 0
      {40, 1000, 25, 1},                // 2001 / 1000 = 2, / 2 = 1
      {500, 1000, 25, 12},              // 25001 / 1000 = 25, / 2 = 12
      {980, 1000, 25, 24},              // 49001 / 1000 = 49, / 2 = 24
      {1000, 2400000, 46, 0},           // the cabinet's first bytes against entry 5001 + its size
      {1200000, 2400000, 46, 23},
      {49000000, 50000000, 46, 45},     // 2 x done x N = 4.5e9: past 32 bits, here a 46 MB payload
      {big / 2, big, 46, 23},
      {big - 1, big, 46, 45},           // 92 big - 91 over big = 91, / 2 = 45
      {500, 0, 25, 0},                  // no total: nothing
      {-5, 1000, 25, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LitSegments(c.done, c.total, c.segments), c.lit) << c.done << " of " << c.total << ", " << c.segments;
}

TEST(WindowShape, KeyColourRangeAndTolerance) {
  const KeyColourRange r = MakeKeyColourRange(qRgb(255, 0, 255), kKeyTolerance);
  EXPECT_EQ((std::array<int, 3>{r.low[0], r.low[1], r.low[2]}), (std::array<int, 3>{230, 0, 230}));
  EXPECT_EQ((std::array<int, 3>{r.high[0], r.high[1], r.high[2]}), (std::array<int, 3>{255, 25, 255}));
  struct Case {
    QRgb pixel;
    bool transparent;
  };
  const Case cases[] = {{qRgb(255, 0, 255), true},  {qRgb(230, 25, 230), true},  {qRgb(229, 0, 255), false},
                        {qRgb(255, 26, 255), false}, {qRgb(255, 0, 229), false}, {qRgb(6, 6, 6), false}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.pixel), c.transparent) << std::hex << c.pixel;
}

TEST(WindowShape, RegionIsTheRunsOfOtherPixels) {
  // 6 x 3: row 0 key | x x | key key key; row 1 all solid; row 2 x key x key x key.
  QImage img(6, 3, QImage::Format_RGB32);
  const QRgb k = qRgb(250, 10, 240), x = qRgb(60, 60, 60);
  const QRgb rows[3][6] = {{k, x, x, k, k, k}, {x, x, x, x, x, x}, {x, k, x, k, x, k}};
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 6; ++i) img.setPixel(i, y, rows[y][i]);
  const QRegion region = ShapeFromKeyColour(img, MakeKeyColourRange(qRgb(255, 0, 255), kKeyTolerance));
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 6; ++i) EXPECT_EQ(region.contains(QPoint(i, y)), rows[y][i] == x) << i << "," << y;
  EXPECT_EQ(region.boundingRect(), QRect(0, 0, 6, 3));
}

TEST(WindowShape, TheBackgroundShapesTheWindow) {
  const QImage& back = test::Pictures().back;
  const QRegion region = ShapeFromKeyColour(back, MakeKeyColourRange(qRgb(kKeyRed, kKeyGreen, kKeyBlue), kKeyTolerance));
  // Corners and the space right of the caption tab are outside; every spot and button is inside.
  for (QPoint out : {QPoint(0, 0), QPoint(490, 0), QPoint(400, 10), QPoint(0, 282), QPoint(490, 282)})
    EXPECT_FALSE(region.contains(out)) << out.x() << "," << out.y();
  for (const QRect& in : {kSystemMenuSpot, kMinimiseSpot, kCloseSpot, kSkinnedBox})
    EXPECT_TRUE(QRegion(in).subtracted(region).isEmpty()) << in.x() << "," << in.y();
  for (const DrawnButton& b : kDrawnButtons) EXPECT_TRUE(QRegion(b.rect()).subtracted(region).isEmpty()) << b.id;
}

TEST(InstallerLayout, ChoiceByWindowSystemAndCommandLine) {
  struct Case {
    const char* platform;
    int depth;
    std::optional<Layout> requested;
    Layout chosen;
  };
  const Case cases[] = {
      {"xcb", 24, std::nullopt, Layout::Skinned},       {"offscreen", 32, std::nullopt, Layout::Skinned},
      {"wayland", 32, std::nullopt, Layout::Plain},     {"xcb", 4, std::nullopt, Layout::Plain},
      {"eglfs", 32, std::nullopt, Layout::Plain},       {"xcb", 24, Layout::Plain, Layout::Plain},
      {"wayland", 32, Layout::Skinned, Layout::Skinned},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseLayout(QString::fromLatin1(c.platform), c.depth, c.requested), c.chosen) << c.platform << c.depth;
  EXPECT_EQ(ParseLayout(QStringLiteral("Plain")), Layout::Plain);
  EXPECT_EQ(ParseLayout(QStringLiteral("skinned")), Layout::Skinned);
  EXPECT_EQ(ParseLayout(QStringLiteral("fancy")), std::nullopt);
}

TEST(InstallerLayout, HotSpotsCentringAndSegmentSprites) {
  struct Case {
    QPoint at;
    HotSpot spot;
  };
  const Case cases[] = {{{13, 11}, HotSpot::SystemMenu}, {{32, 27}, HotSpot::SystemMenu}, {{33, 28}, HotSpot::None},
                        {{262, 11}, HotSpot::Minimise},  {{276, 25}, HotSpot::Minimise},  {{277, 11}, HotSpot::None},
                        {{282, 11}, HotSpot::Close},     {{296, 25}, HotSpot::Close},     {{297, 26}, HotSpot::None}};
  for (const Case& c : cases) EXPECT_EQ(HotSpotAt(c.at), c.spot) << c.at.x() << "," << c.at.y();
  EXPECT_EQ(CentredPosition(QRect(0, 0, 1024, 768), kSkinnedWindowSize), QPoint(266, 242));
  EXPECT_EQ(CentredPosition(QRect(1920, 0, 1280, 1024), kSkinnedWindowSize), QPoint(1920 + 394, 370));
  // Sprite k: 1 first, 5 last, 3 between; one less when lit.
  EXPECT_EQ(SkinnedSegmentSpriteIndex(0, 25, false), 1);
  EXPECT_EQ(SkinnedSegmentSpriteIndex(0, 25, true), 0);
  EXPECT_EQ(SkinnedSegmentSpriteIndex(12, 25, false), 3);
  EXPECT_EQ(SkinnedSegmentSpriteIndex(24, 25, true), 4);
  EXPECT_EQ(SkinnedSegmentSprite(5), QRect(433, 61, 13, 16));
  EXPECT_EQ(SkinnedSegmentRect(24), QRect(402, 163, 13, 16));
  EXPECT_EQ(PlainSegmentRect(45), QRect(502, 161, 7, 16));
  // Every sprite lies inside "GADGETS" and no two overlap.
  std::vector<QRect> sprites = {kHeaderSprite, kBoxFrameSprite, kSuccessIconSprite, kFailureIconSprite,
                                kProgressBackSprite};
  for (int k = 0; k < 6; ++k) sprites.push_back(SkinnedSegmentSprite(k));
  for (const DrawnButton& b : kDrawnButtons)
    if (b.id != kRequestFinish) {
      sprites.push_back(QRect(b.normalSprite, b.size));
      sprites.push_back(QRect(b.pressedSprite, b.size));
    }
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    EXPECT_TRUE(QRect(QPoint(0, 0), kGadgetsSize).contains(sprites[i])) << i;
    for (std::size_t j = i + 1; j < sprites.size(); ++j) EXPECT_FALSE(sprites[i].intersects(sprites[j])) << i << " " << j;
  }
}

TEST(InstallerFonts, FacesAndPixelHeights) {
  EXPECT_EQ((std::array<int, 5>{PixelHeight(7), PixelHeight(8), PixelHeight(9), PixelHeight(10), PixelHeight(13)}),
            (std::array<int, 5>{9, 11, 12, 13, 17}));
  const QStringList withTahoma = {QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
  const QStringList debian = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
  const QStringList bare = {QStringLiteral("DejaVu Sans")};
  const InstallerFonts a = MakeInstallerFonts(withTahoma), b = MakeInstallerFonts(debian), c = MakeInstallerFonts(bare);
  EXPECT_EQ(a.small.family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(a.heading.family(), QStringLiteral("Arial"));
  EXPECT_EQ(b.small.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(b.title.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(c.mediumBold.family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(b.button.pixelSize(), 13);
  EXPECT_EQ(b.button.weight(), QFont::Bold);
  EXPECT_EQ(b.tiny.pixelSize(), 9);
  EXPECT_EQ(b.tiny.weight(), QFont::Normal);
}

TEST(InstallerPictures, EmbeddedPicturesLoadAtTheirSizesAndADamagedOneStopsTheStart) {
  test::App();
  common::ResourceModule module;
  AddInstallerUiResources(module);
  std::string error;
  auto pictures = LoadInstallerPictures(module, &error);
  ASSERT_TRUE(pictures) << error;
  EXPECT_EQ(pictures->back.size(), QSize(491, 283));
  EXPECT_EQ(pictures->gadgets.size(), QSize(460, 350));
  // The same module with "GADGETS" cut short, and one without "BACK" at all.
  common::ResourceModule damaged, missing;
  const auto gadgets = *module.Find("GADGETS", "KVZB");
  damaged.Add({"GADGETS", "KVZB", gadgets.first(gadgets.size() / 2)});
  for (const char* name : {"BACK", "107", "CORVANEU", "110", "111", "ERRCOPYU", "FREESPACEU"}) {
    const bool kvzb = std::string(name) == "BACK";
    const auto bytes = *module.Find(name, kvzb ? "KVZB" : "BITMAP");
    damaged.Add({name, kvzb ? "KVZB" : "BITMAP", bytes});
    if (!kvzb) missing.Add({name, "BITMAP", bytes});
  }
  missing.Add({"GADGETS", "KVZB", gadgets});
  EXPECT_FALSE(LoadInstallerPictures(damaged, &error));
  EXPECT_EQ(error, "the picture \"GADGETS\" is missing or damaged");
  EXPECT_FALSE(LoadInstallerPictures(missing, &error));
  EXPECT_EQ(error, "the picture \"BACK\" is missing or damaged");
}

TEST(MyButton, SendsOnlyWhenReleasedInsideAndDrawsAnEmbossedLabel) {
  test::App();
  QWidget parent;
  parent.resize(kSkinnedWindowSize);
  std::vector<int> sent;
  bool busy = false;
  MyButton button(&parent, kInstallButton, test::Pictures().gadgets, QStringLiteral("INSTALL"), QFont(),
                  [&](int id) { sent.push_back(id); }, [&] { return busy; });
  parent.show();
  EXPECT_EQ(button.geometry(), QRect(252, 223, 117, 46));
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
  const QPoint inside = button.rect().center(), outside(button.width() + 10, 5);
  // Down, out, release outside: nothing. Down, out, back in, release: sent once.
  QTest::mousePress(&button, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(button.pressed());
  QTest::mouseMove(&button, outside);
  EXPECT_FALSE(button.pressed());
  QTest::mouseRelease(&button, Qt::LeftButton, {}, outside);
  EXPECT_TRUE(sent.empty());
  QTest::mousePress(&button, Qt::LeftButton, {}, inside);
  QTest::mouseMove(&button, outside);
  QTest::mouseMove(&button, inside);
  EXPECT_TRUE(button.pressed());
  QTest::mouseRelease(&button, Qt::LeftButton, {}, inside);
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(sent, std::vector<int>{kRequestInstall});
  // The pressed sprite and the normal one differ; the label is drawn over either.
  const QImage normal = button.grab().toImage();
  EXPECT_EQ(normal.copy(0, 40, 117, 6), test::Pictures().gadgets.copy(174, 134, 117, 6).convertToFormat(normal.format()));
  // Cursor 104 over a button, 109 while a worker runs.
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
  busy = true;
  button.UpdateCursor();
  EXPECT_EQ(button.cursor().shape(), Qt::BusyCursor);
  // The label: navy a pixel up, blue two down-right of it, white one back; a pressed one two further.
  const QRect label = kInstallButton.label;
  const auto up = MyButton::LabelPasses(label, false), down = MyButton::LabelPasses(label, true);
  EXPECT_EQ(up[0].colour, QColor(0, 0, 128));
  EXPECT_EQ(up[0].rect, label.translated(0, -1));
  EXPECT_EQ(up[1].colour, QColor(70, 110, 255));
  EXPECT_EQ(up[1].rect, label.translated(2, 1));
  EXPECT_EQ(up[2].colour, QColor(255, 255, 255));
  EXPECT_EQ(up[2].rect, label.translated(1, 0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(down[i].rect, up[i].rect.translated(2, 2));
}

TEST(PagePainter, ProgressAndResultSpritesLandWhereTheyBelong) {
  test::App();
  const InstallerPictures& pic = test::Pictures();
  const InstallerFonts fonts = MakeInstallerFonts();
  MacroEnvironment macros;
  auto paint = [&](Layout layout, InstallState state, bool succeeded, int lit) {
    QImage page(layout == Layout::Skinned ? kSkinnedWindowSize : kPlainClientSize, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter p(&page);
    PaintPage(p, {pic, fonts, macros}, {layout, state, succeeded, lit, page.size()});
    return page;
  };
  // Ten of 25 lit: the first is the lit first light (k 0), the tenth a lit middle one (k 2), the
  // eleventh an unlit middle one (k 3), the last the unlit last one (k 5).
  const QImage copying = paint(Layout::Skinned, InstallState::Extracting, false, 10);
  struct Light {
    int segment, k;
  };
  for (const Light& l : {Light{0, 0}, Light{9, 2}, Light{10, 3}, Light{24, 5}})
    EXPECT_EQ(copying.copy(SkinnedSegmentRect(l.segment)), pic.gadgets.copy(SkinnedSegmentSprite(l.k))) << l.segment;
  // Plain, 46 segments, 45 lit: the last one unlit (the right half of bitmap 110).
  const QImage plain = paint(Layout::Plain, InstallState::CopyingPayload, false, 45);
  EXPECT_EQ(plain.copy(PlainSegmentRect(44)), pic.segments.copy(0, 0, 7, 16));
  EXPECT_EQ(plain.copy(PlainSegmentRect(45)), pic.segments.copy(7, 0, 7, 16));
  // The result icon of each page, in both layouts.
  for (bool ok : {true, false}) {
    const QImage skinned = paint(Layout::Skinned, InstallState::Finished, ok, 0);
    EXPECT_EQ(skinned.copy(QRect(kResultIconAt, QSize(64, 64))), pic.gadgets.copy(ok ? kSuccessIconSprite : kFailureIconSprite));
    const QImage classic = paint(Layout::Plain, InstallState::Finished, ok, 0);
    EXPECT_EQ(classic.copy(QRect(kPlainResultIconAt, QSize(42, 42))), pic.resultIcons.copy(ok ? 0 : 42, 0, 42, 42));
  }
  // Choosing shows the box frame and no progress; copying shows no box frame.
  const QImage choosing = paint(Layout::Skinned, InstallState::Choosing, false, 0);
  EXPECT_EQ(choosing.copy(QRect(kBoxFrameAt, kBoxFrameSprite.size())), pic.gadgets.copy(kBoxFrameSprite));
  EXPECT_NE(copying.copy(QRect(kBoxFrameAt, kBoxFrameSprite.size())), pic.gadgets.copy(kBoxFrameSprite));
}

TEST(InstallerCursors, FourCursors) {
  EXPECT_EQ(CursorShapeFor(false, true), Qt::PointingHandCursor);   // 104
  EXPECT_EQ(CursorShapeFor(false, false), Qt::ArrowCursor);         // 106
  EXPECT_EQ(CursorShapeFor(true, false), Qt::WaitCursor);           // 108
  EXPECT_EQ(CursorShapeFor(true, true), Qt::BusyCursor);            // 109
}

TEST(RichTextDialog, LicencePrintsWholeAsInformations) {
  test::App();
  common::ResourceModule module;
  AddInstallerUiResources(module);
  const auto html = *module.Find("LICENSE", "RTF");
  RichTextDialog dialog(nullptr, RichTextDialog::Kind::Licence,
                        QString::fromUtf8(reinterpret_cast<const char*>(html.data()), static_cast<qsizetype>(html.size())),
                        QFont());
  dialog.resize(600, 400);
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("CORVANE Software User License Agreement"));
  EXPECT_EQ(dialog.view()->geometry(), QRect(10, 10, 580, 350));
  EXPECT_TRUE(dialog.view()->isReadOnly());
  kv::test::ScratchDir dir;
  const QString pdf = QString::fromStdString((dir / "licence.pdf").string());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  dialog.PrintTo(printer);
  const std::string text = dir.str() + "/licence.txt", info = dir.str() + "/info.txt";
  ASSERT_EQ(std::system(("pdftotext '" + pdf.toStdString() + "' '" + text + "'").c_str()), 0);
  ASSERT_EQ(std::system(("pdfinfo '" + pdf.toStdString() + "' > '" + info + "'").c_str()), 0);
  const std::string printed = kv::test::ReadFile(text);
  // The first and the last words: the whole text, across pages.
  EXPECT_NE(printed.find("CORVANE Software User License Agreement"), std::string::npos);
  EXPECT_NE(printed.find("All rights reserved."), std::string::npos);
  const std::string facts = kv::test::ReadFile(info);
  const std::size_t title = facts.find("Title:");
  ASSERT_NE(title, std::string::npos) << facts;
  EXPECT_EQ(facts.substr(facts.find_first_not_of(' ', title + 6), 13), "Informations\n") << facts;
}

}  // namespace
}  // namespace kv::install::ui
