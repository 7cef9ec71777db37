#pragma once
// The print command's workers under the program's progress dialog.
//
// User-interface thread only.

#include "player/dialogs/print_wizard.h"

namespace kv::dialogs {

// A runner that shows the modal progress dialog titled and worded as asked, runs the worker from
// it and returns when the worker has ended. The bar follows the block's progress over its total
// (disc i of n: i × 100 / n per cent); Cancel sets the block's cancel flag without a question.
WorkerRunner ProgressDialogRunner(platform::Prompter& prompter, QWidget* parent = nullptr);

}  // namespace kv::dialogs
