/*
 * Runs the print wizard over the player's database, then stores the report options it leaves. The
 * worker runner and the printer chooser come from the context when they are set. The wizard's
 * reads run as long steps of the database's owner. The wizard edits a copy of the settings, and
 * only its report options go back through the session.
 */
#include "player/dialogs/dbmanager/print_command.h"

#include <QPrinter>

#include "player/dialogs/dbmanager/command_context.h"
#include "player/dialogs/print_wizard.h"
#include "player/report/report_settings.h"

namespace kv::dialogs {

void RunPrintCommand(DatabaseCommandContext& context, QWidget* parent) {
  // Uses the context's runner when one is set; otherwise it uses the progress dialog over
  // `parent`.
  DbWorkerRunner runner = context.runWorker ? context.runWorker : DatabaseProgressRunner(context.prompter, parent);
  // The wizard edits a copy; only the report options go back, through the session.
  settings::Settings reportSettings = context.settings.Current();
  PrintContext print{
      context.database.Database(),
      reportSettings,
      context.memory.printCriteria,
      context.prompter,
      [&runner](const QString& title, const QString& text, std::function<void(platform::WorkerBlock&)> body,
                platform::WorkerBlock& block) { runner(title, text, {}, std::move(body), block); },
      context.choosePrinter ? context.choosePrinter : ChoosePrinterWithDialog,
      [&context](const std::function<void()>& read) {
        context.database.Owner().RunLong([&read](db::Database&) { read(); });
      }};
  {
    PrintWizard wizard(print, parent);
    if (RunDialog(context, wizard) == QDialog::Accepted) PrintMatches(print, wizard.Matches(), parent);
  }
  // The options are stored even when the wizard was cancelled.
  const report::ReportOptions options = report::ReportOptionsFrom(reportSettings);
  context.settings.Change([&options](settings::Settings& s) { report::StoreReportOptions(options, s); });
}

}  // namespace kv::dialogs
