#pragma once
// The installer's fonts. The face is "Tahoma" when the system has it; otherwise the stand-in for
// the named fallback: Liberation Sans (metric twin of "Arial") for Arial and for "MS Sans Serif",
// then DejaVu Sans, then the default sans-serif. Pixel heights are points x 96 / 72, rounded, with
// 96 regardless of the display. User-interface thread (fonts are made after the application).

#include <QFont>
#include <QStringList>

namespace kv::install::ui {

struct InstallerFonts {
  QFont tiny;         // 7 pt: skinned notice line
  QFont small;        // 8 pt: footnotes, pointer lines, plain second result line, child controls
  QFont smallBold;    // 8 pt bold: plain page texts and result heading; warning lines
  QFont medium;       // 9 pt: skinned second result line
  QFont mediumBold;   // 9 pt bold: skinned page headings
  QFont heading;      // Arial 13 pt bold: headings of the two warning dialogs
  QFont title;        // Arial 13 pt bold: plain title line
  QFont subtitle;     // Arial 10 pt bold: plain edition line
  QFont buttonSmall;  // 8 pt bold: drawn Browse button
  QFont button;       // 10 pt bold: other drawn buttons, skinned edition label
};

// The pixel height of a size in points, at 96 per inch.
int PixelHeight(int points);

// Fonts from the families the system has (`available`, as QFontDatabase::families() lists them).
InstallerFonts MakeInstallerFonts(const QStringList& available);
// The same from the running application's font database.
InstallerFonts MakeInstallerFonts();

}  // namespace kv::install::ui
