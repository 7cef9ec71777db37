// The player's shared fonts: the face the system has for each, and the sizes of the table.

#include "player/ui/player_fonts.h"

#include <gtest/gtest.h>

#include "tests/ui/qt_test_app.h"

namespace kv::ui {
namespace {

// Each case pairs a family list with the faces expected for fonts 1, 8, 9 and 11. The cases show
// the order in which alternatives are tried: without Tahoma, font 1 takes "MS Sans Serif" while
// font 8 falls back to "Arial".
TEST(PlayerFontsTest, FacesFollowWhatTheSystemHas) {
  test::App();
  struct Case {
    const char* what;
    QStringList available;
    const char* tahomaFont;    // font 1
    const char* tahomaArial;   // font 8: "Tahoma", else "Arial"
    const char* arial;         // font 9
    const char* courier;       // font 11
  } cases[] = {
      {"the Windows faces", {"Tahoma", "Arial", "Courier New"}, "Tahoma", "Tahoma", "Arial", "Courier New"},
      {"no Tahoma: the alternatives", {"Arial", "Courier New", "MS Sans Serif"}, "MS Sans Serif", "Arial", "Arial",
       "Courier New"},
      {"a Debian desktop: the metric twins", {"Liberation Sans", "Liberation Mono", "DejaVu Sans"}, "Liberation Sans",
       "Liberation Sans", "Liberation Sans", "Liberation Mono"},
      {"only DejaVu", {"DejaVu Sans", "DejaVu Sans Mono"}, "DejaVu Sans", "DejaVu Sans", "DejaVu Sans",
       "DejaVu Sans Mono"},
      {"names compared ignoring case", {"tahoma", "liberation mono"}, "Tahoma", "Tahoma", "Sans Serif",
       "Liberation Mono"},
  };
  for (const Case& c : cases) {
    // The table is built again for each case from that case's list alone. The last case shows two
    // things: a face found in lower case ("tahoma") comes back spelled "Tahoma", and font 9,
    // finding no sans face at all, ends on "Sans Serif".
    const PlayerFonts fonts(c.available);
    EXPECT_EQ(fonts.Font(1).family(), QLatin1String(c.tahomaFont)) << c.what;
    EXPECT_EQ(fonts.Font(8).family(), QLatin1String(c.tahomaArial)) << c.what;
    EXPECT_EQ(fonts.Font(9).family(), QLatin1String(c.arial)) << c.what;
    EXPECT_EQ(fonts.Font(11).family(), QLatin1String(c.courier)) << c.what;
  }
}

// Qt's pointSize returns -1 for a font sized in pixels, and pixelSize returns -1 for one sized in
// points. So each case checks both, and exactly one of them is -1, for example font 3 with 11
// pixels.
TEST(PlayerFontsTest, SizesAndWeightsOfTheTable) {
  test::App();
  const PlayerFonts fonts(QStringList{"Tahoma", "Arial", "Courier New"});
  struct Case {
    int number;
    int points;  // -1: a pixel height instead
    int pixels;  // -1: a point size instead
    bool bold;
  } cases[] = {
      {1, 8, -1, false}, {2, 8, -1, true}, {3, -1, 11, false}, {4, -1, 11, true}, {7, 8, -1, true},
      {8, 9, -1, true},  {10, 12, -1, true}, {12, 16, -1, true}, {13, 7, -1, false}, {14, -1, 9, false},
  };
  for (const Case& c : cases) {
    const QFont& font = fonts.Font(c.number);
    EXPECT_EQ(font.pointSize(), c.points) << "font " << c.number;
    EXPECT_EQ(font.pixelSize(), c.pixels) << "font " << c.number;
    EXPECT_EQ(font.bold(), c.bold) << "font " << c.number;
  }
  // Both ends of the range are tried: 0 below it and 15 above it. Each is compared by value with
  // font 1.
  EXPECT_EQ(fonts.Font(0), fonts.Font(1)) << "a number outside the table is font 1";
  EXPECT_EQ(fonts.Font(15), fonts.Font(1));
}

}  // namespace
}  // namespace kv::ui
