#pragma once
// Picture 24, the main sprite sheet: both panels and every display sprite at its layout rectangle.

#include <QImage>

namespace kv::skin::art {

QImage DrawSheet();

}  // namespace kv::skin::art
