#pragma once
// Drawing of the panel picture itself, apart from the display: the rounded shape of the two
// windows, and the full-screen backdrop (background colour, soft shadow, the panel without its
// rounded corners).

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

class QPainter;

namespace kv::ui {

// A Windows colour value (0x00BBGGRR, "BackColor") as a QColor.
QColor FromColorRef(int colorRef);

// The window shape of a panel of `size`: a rounded rectangle with 15 x 15 corner ellipses.
QRegion PanelShape(QSize size);

// Full screen: fills `screen` with `back` and, with `shadow`, lays a soft shadow under the panel at
// `panel`: rounded rectangles from the panel moved by (17, 17) and grown by 8, ten of them, from
// the colour of the background to a third of it, each 2 pixels smaller than the one before.
void PaintBackdrop(QPainter& painter, const QRect& screen, const QRect& panel, QColor back, bool shadow);

// The normal panel of `sheet` at `at` without its rounded corners: the inner 575 x 169 and the four
// edge lines inset by 3.
void PaintPanelWithoutCorners(QPainter& painter, const QImage& sheet, QPoint at);

}  // namespace kv::ui
