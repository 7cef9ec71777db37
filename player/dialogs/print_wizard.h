#pragma once
// The Print command: a three-step wizard (search criteria, the matches, the report format and
// its options), then the printer dialog and the print job under the program's progress dialog.
//
// User-interface thread only. The search and the print job run as workers through
// `runWorker`, which shows the program's progress dialog; they read the database (through
// `holdDatabase` when it is set) and the list they are given, never a widget. The printing
// itself holds nothing.

#include <QWizard>
#include <functional>
#include <memory>
#include <vector>

#include "player/database/database.h"
#include "player/settings/settings.h"
#include "platform/prompter.h"
#include "platform/worker.h"

class QPrinter;

namespace kv::dialogs {

// Runs `body` as a worker under a progress dialog titled `title` showing `text`, until its end;
// the dialog's Cancel sets block.cancel.
using WorkerRunner = std::function<void(const QString& title, const QString& text,
                                        std::function<void(platform::WorkerBlock&)> body,
                                        platform::WorkerBlock& block)>;

struct PrintContext {
  db::Database& database;
  settings::Settings& settings;   // the report options: read by step 3, written whenever it closes
  db::SearchCriteria& criteria;   // the Print command's own criteria, kept for the run (lower-cased)
  platform::Prompter& prompter;   // messages (string number 0: this layer's own texts)
  WorkerRunner runWorker;
  // The printer dialog in its print-setup form; null when the user cancels it.
  std::function<std::unique_ptr<QPrinter>(QWidget* parent)> choosePrinter;
  // Runs a worker's reading of the database while the database is held for it (the player's
  // owner); null: the worker reads it directly.
  std::function<void(const std::function<void()>& read)> holdDatabase;
};

// Runs `read` as the context says: held for it, or directly.
void ReadDatabase(PrintContext& context, const std::function<void()>& read);

class PrintWizard : public QWizard {
 public:
  enum Page { kCriteria = 1, kMatches = 2, kOptions = 3 };

  PrintWizard(PrintContext& context, QWidget* parent = nullptr);

  // The discs found by the last search, less the ones removed in step 2.
  std::vector<db::CIndexObject>& Matches() { return matches_; }
  PrintContext& Context() { return context_; }

  // "<< Previous" (its button): back to step 1 from either later step.
  void Previous();

  // Whatever closes step 3 (Print, Cancel, the close box) keeps its options.
  void done(int result) override;

 private:
  PrintContext& context_;
  std::vector<db::CIndexObject> matches_;
};

// Runs the wizard and, when it ends with Print, the print job. Returns when printing has ended
// or the user cancelled.
void RunPrintCommand(PrintContext& context, QWidget* parent = nullptr);

// Prints `matches` with the options of the settings on the printer the user chooses; false when
// nothing was printed (printer dialog cancelled, job cancelled or failed; a failure is told).
bool PrintMatches(PrintContext& context, const std::vector<db::CIndexObject>& matches, QWidget* parent);

// The printer dialog: one copy, no page range, no selection; a high-resolution printer.
std::unique_ptr<QPrinter> ChoosePrinterWithDialog(QWidget* parent);

inline constexpr const char* kSearchingTitle = "Print - Process 1";
inline constexpr const char* kSearchingText = "Searching ...";

}  // namespace kv::dialogs
