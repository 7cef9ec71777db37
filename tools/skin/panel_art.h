#pragma once
// The two front panels of the sheet, drawn where the layout puts them: the normal panel at (0,0)
// and the compact panel. Buttons are drawn into the panels at their exact rectangles (the window's
// buttons show the panel pixels under them).

#include <QImage>

namespace kv::skin::art {

void DrawNormalPanel(QImage& sheet);
void DrawCompactPanel(QImage& sheet);

}  // namespace kv::skin::art
