#pragma once
// The one QApplication of a test process, on the offscreen platform, made on first use (test
// discovery lists the tests without one). Helpers to answer the modal box a test opens.

#include <QApplication>
#include <QImage>
#include <QMessageBox>

#include <functional>

namespace kv::ui::test {

QApplication& App();

// Runs `answer` on the next modal box that shows, from the event loop (the box is modal, so the
// test's own call is still inside exec()).
void WhenBoxShows(std::function<void(QMessageBox&)> answer);

}  // namespace kv::ui::test
