/*
 * Builds the installer's fonts: each of two face lists is resolved once against the available
 * families, and every font is made from the match with a fixed pixel height.
 */
#include "install/ui/installer_fonts.h"

#include <QFontDatabase>
#include <cmath>

namespace kv::install::ui {
namespace {

// Matching ignores case but returns the listed spelling; with no match the generic family is asked
// for.
QString Pick(const QStringList& available, std::initializer_list<const char*> faces) {
  for (const char* face : faces)
    if (available.contains(QLatin1String(face), Qt::CaseInsensitive)) return QLatin1String(face);
  return QStringLiteral("Sans Serif");
}

QFont Make(const QString& family, int points, bool bold) {
  QFont f(family);
  // Pixel size, not point size, so the text keeps its height whatever the display's resolution.
  f.setPixelSize(PixelHeight(points));
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

}  // namespace

// For example 8 pt gives 10.67, rounded to 11 pixels, and 13 pt gives 17.33, rounded to 17.
int PixelHeight(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

InstallerFonts MakeInstallerFonts(const QStringList& available) {
  const QString tahoma = Pick(available, {"Tahoma", "Liberation Sans", "DejaVu Sans"});
  const QString arial = Pick(available, {"Arial", "Liberation Sans", "DejaVu Sans"});
  InstallerFonts f;
  f.tiny = Make(tahoma, 7, false);
  f.small = Make(tahoma, 8, false);
  f.smallBold = Make(tahoma, 8, true);
  f.medium = Make(tahoma, 9, false);
  f.mediumBold = Make(tahoma, 9, true);
  f.heading = Make(arial, 13, true);
  f.title = Make(arial, 13, true);
  f.subtitle = Make(arial, 10, true);
  f.buttonSmall = Make(tahoma, 8, true);
  f.button = Make(tahoma, 10, true);
  return f;
}

InstallerFonts MakeInstallerFonts() { return MakeInstallerFonts(QFontDatabase::families()); }

}  // namespace kv::install::ui
