#pragma once
// The pictures besides the sheet: the start-up splash (1), the no-disc banner (4), drawn over the
// panel's own picture of its area so it slides in seamlessly, and the dialogs' controls (5).

#include <QImage>

namespace kv::skin::art {

QImage DrawSplash();
QImage DrawBanner(const QImage& sheet);
QImage DrawDialogControls();

}  // namespace kv::skin::art
