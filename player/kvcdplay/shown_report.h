#pragma once
// For the start-up benchmark: with KVCD_REPORT_SHOWN set, the first paint of the player window
// prints how many milliseconds after the process started the window was on screen, and the program
// then ends as on SIGTERM (notices answered, exit steps run). Without the variable nothing happens.

class QWidget;

namespace kv::kvcdplay {

void ReportWhenShown(QWidget& window);

}  // namespace kv::kvcdplay
