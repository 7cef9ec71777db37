#pragma once
// The display's glass and everything that lights up on it: seven-segment digits, the two text
// fonts, labels, indicators. Drawn in the red family only (pure red lit, dark red unlit, near-black
// red glass) so that turning the hue recolours the display as a whole.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <functional>

#include "player/skin/skin_layout.h"

namespace kv::skin::art {

QColor LcdGlass();
QColor LcdUnlit();
QColor LcdLit();

// Shapes drawn in one colour: the unlit ones faint, the lit ones glowing.
using Shapes = std::function<void(QPainter&, const QColor& ink)>;

// Fills `r` of the image with glass, then draws `unlit` faint and `lit` glowing, all clipped to `r`.
// The shapes draw in coordinates relative to r's top-left corner.
void LcdCell(QImage& image, const Rect& r, const Shapes& unlit, const Shapes& lit);

// Seven-segment digit d (0..9; -1 for none lit) in a box of the given size: every segment drawn,
// the digit's segments lit.
enum class DigitStyle { Time, Compact, Small };
Shapes DigitSegments(DigitStyle style, int digit, bool litSegments);
Shapes ColonDots(DigitStyle style);

// A character of the display fonts (Windows-1252 byte); line 1 or lines 2 and 3.
Shapes Glyph(unsigned char c, bool line1);

// Small capitals of the display's annotations, 5 pixels high, left edge at x, top at y.
Shapes SmallCaps(const char* text, int x, int y);
int SmallCapsWidth(const char* text);

// Indicators.
Shapes PlayIcon();
Shapes PauseIcon();
Shapes MuteIcon();
Shapes CddbFrame(int frame);

}  // namespace kv::skin::art
