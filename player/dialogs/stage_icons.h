#pragma once
// The marks beside the stages of a long run ("Downloading Update", the batch CDDB query): an arrow
// on the stage that runs, a check mark on a finished one, a cross on the one that failed. Drawn, so
// they look alike everywhere.

#include <QPixmap>

namespace kv::dialogs {

enum class StageMark { None, Arrow, Check, Cross };

// A square pixmap of `size` points (transparent for None), drawn for the screen's `pixelRatio`.
QPixmap StageMarkPixmap(StageMark mark, int size = 16, qreal pixelRatio = 1.0);

}  // namespace kv::dialogs
