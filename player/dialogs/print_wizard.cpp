/*
 * Runs the Print command: a QWizard over the three pages, whose shared state is the context it is
 * given and the match list it owns, followed by the printer dialog and the print job run as a
 * worker. RunPrintCommand runs the wizard modally. Only when the wizard is accepted does
 * PrintMatches ask for a printer, load the matched records from the database, sort them and print
 * them. The wizard rewires its back button to return to the criteria, and it stores the options
 * however step 3 closes.
 */
#include "player/dialogs/print_wizard.h"

#include <QAbstractButton>
#include <QPrintDialog>
#include <QPrinter>
#include <ctime>

#include "player/dialogs/print_pages.h"
#include "player/report/qt/report_output.h"
#include "player/report/report_records.h"
#include "player/report/report_settings.h"
#include "player/report/user_name.h"

namespace kv::dialogs {

PrintWizard::PrintWizard(PrintContext& context, QWidget* parent) : QWizard(parent), context_(context) {
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnStartPage);
  setButtonText(QWizard::BackButton, QStringLiteral("<< &Previous"));
  setButtonText(QWizard::NextButton, QStringLiteral("&Next >>"));
  setButtonText(QWizard::FinishButton, QStringLiteral("&Print"));
  setPage(kCriteria, new CriteriaPage(*this));
  setPage(kMatches, new MatchesPage(*this));
  setPage(kOptions, new OptionsPage(*this));
  // "<< Previous" goes back to the criteria from the last step too, not through the matches.
  QAbstractButton* previous = button(QWizard::BackButton);
  // This drops QWizard's own connection from the back button, so a click runs Previous alone and
  // not a single back() as well.
  previous->disconnect(this);
  connect(previous, &QAbstractButton::clicked, this, &PrintWizard::Previous);
  // Page ids equal the step numbers; an id below 1 (-1 when no page is current) shows step 1.
  auto title = [this](int id) { setWindowTitle(QStringLiteral("Print - Step %1 of 3").arg(id < 1 ? 1 : id)); };
  connect(this, &QWizard::currentIdChanged, this, title);
  title(kCriteria);
}

void PrintWizard::Previous() {
  // Each step back leaves its page through cleanupPage (the options page keeps its options).
  while (currentId() > kCriteria && visitedIds().size() > 1) back();
}

void PrintWizard::done(int result) {
  // Closing does not run cleanupPage, so the options are stored here, and only when step 3 is the
  // page being closed.
  if (currentId() == kOptions) static_cast<OptionsPage*>(page(kOptions))->Store();
  QWizard::done(result);
}

void ReadDatabase(PrintContext& context, const std::function<void()>& read) {
  if (context.holdDatabase)
    context.holdDatabase(read);
  else
    read();
}

bool PrintMatches(PrintContext& context, const std::vector<db::CIndexObject>& matches, QWidget* parent) {
  std::unique_ptr<QPrinter> printer = context.choosePrinter(parent);
  // A cancelled printer dialog prints nothing and shows no message.
  if (!printer) return false;
  const report::ReportOptions options = report::ReportOptionsFrom(context.settings);
  // The options, the time and the user's name are read on this thread before the worker starts.
  const report::FieldValues fields = report::FieldValuesAt(std::time(nullptr), report::UserFullName());
  report::PrintOutcome outcome;
  platform::WorkerBlock block;
  context.runWorker(QString::fromLatin1(report::kPrintingTitle), QString::fromLatin1(report::kPrintingText),
                    [&](platform::WorkerBlock& b) {
                      report::ReportRecords records;
                      ReadDatabase(context,
                                   [&] { records = report::LoadReportRecords(context.database, matches, b); });
                      // A cancel during loading skips sorting and printing, and both the block and
                      // the outcome record the cancellation.
                      if (b.cancel.load()) {
                        b.result.store(report::kPrintCancelled);
                        outcome.status = report::kPrintCancelled;
                        return;
                      }
                      report::SortReportRecords(records, options);
                      outcome = report::PrintReportOnPrinter(*printer, records, options, fields, b);
                    },
                    block);
  // Only a failure is reported to the user; a cancelled job ends silently.
  if (outcome.status == report::kPrintFailed) context.prompter.Error(0, report::kUnableToPrintText);
  return outcome.status == report::kPrintDone;
}

void RunPrintCommand(PrintContext& context, QWidget* parent) {
  PrintWizard wizard(context, parent);
  if (wizard.exec() != QDialog::Accepted) return;
  PrintMatches(context, wizard.Matches(), parent);
  wizard.Matches().clear();
}

std::unique_ptr<QPrinter> ChoosePrinterWithDialog(QWidget* parent) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), parent);
  // With these options off, the user can choose neither a part of the report nor collation, so the
  // whole report is always printed.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  // One copy is forced, whatever count was set in the dialog.
  printer->setCopyCount(1);
  return printer;
}

}  // namespace kv::dialogs
