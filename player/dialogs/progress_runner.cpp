#include "player/dialogs/progress_runner.h"

#include "player/ui/progress_dialog.h"

namespace kv::dialogs {

WorkerRunner ProgressDialogRunner(platform::Prompter& prompter, QWidget* parent) {
  return [&prompter, parent](const QString& title, const QString& text,
                             std::function<void(platform::WorkerBlock&)> body, platform::WorkerBlock& block) {
    // No cancel question: the search and the print job stop at once when asked.
    ui::ProgressDialog dialog(block, ui::ProgressDialog::Operation{title, text, 0, std::move(body)}, prompter, parent);
    dialog.Run();
  };
}

}  // namespace kv::dialogs
