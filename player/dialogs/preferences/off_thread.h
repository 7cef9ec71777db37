#pragma once
// A short network step of a dialog (a list update) run on a worker thread: the dialog shows the
// busy cursor and takes no input, the user-interface thread goes on serving events, and the call
// returns once the work has ended. When the program is told to quit meanwhile, `abort` is set (hand
// it to the exchange, whose waits then end early) and the call waits for the worker to stop.
//
// User-interface thread only; `work` runs on the worker and must touch no widget.

#include <QWidget>

#include <atomic>
#include <functional>

namespace kv::dialogs {

void RunOffUiThread(QWidget& busy, const std::function<void(const std::atomic<bool>& abort)>& work);

}  // namespace kv::dialogs
