#pragma once
// A preview for people: the normal and compact panels cut from a prepared sheet with a sample
// state drawn on the display from its sprites (track 3 of 12 at 1:23, titles, play and mode
// indicators), so the pictures can be judged as the player shows them.

#include <QImage>

namespace kv::skin::art {

QImage SamplePanel(const QImage& preparedSheet);
QImage SampleCompact(const QImage& preparedSheet);

}  // namespace kv::skin::art
