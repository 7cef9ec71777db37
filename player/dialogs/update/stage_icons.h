#pragma once
// The marks beside the stages of "Downloading Update": an arrow on the stage that runs, a check
// mark on a finished one, a cross on the one that failed. Drawn, so they look alike everywhere.

#include <QPixmap>

namespace kv::dialogs {

enum class StageMark { None, Arrow, Check, Cross };

// A square pixmap of `size` pixels (transparent for None).
QPixmap StageMarkPixmap(StageMark mark, int size = 16);

}  // namespace kv::dialogs
