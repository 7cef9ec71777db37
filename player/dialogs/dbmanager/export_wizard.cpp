/*
 * Builds the export wizard and runs the export it settles on. The wizard owns the found-disc model
 * that its pages share, and it keeps the file and format set by the last page. RunExportCommand
 * runs the wizard as a dialog, and only on acceptance calls ExportWithProgress on the remaining
 * discs.
 */
#include "player/dialogs/dbmanager/export_wizard.h"

#include "platform/codepage.h"
#include "platform/special_folders.h"
#include "player/app/settings_mappings.h"
#include "player/dialogs/dbmanager/export_pages.h"
#include "player/dialogs/dbmanager/manager_lists.h"

namespace kv::dialogs {

ExportWizard::ExportWizard(DatabaseCommandContext& context, QWidget* parent) : QWizard(parent), context_(context) {
  found_ = new FoundDiscsModel(this);
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnStartPage);
  setButtonText(QWizard::BackButton, QStringLiteral("<< &Previous"));
  setButtonText(QWizard::NextButton, QStringLiteral("&Next >>"));
  setButtonText(QWizard::FinishButton, QStringLiteral("&Finish"));
  setPage(kCriteria, new ExportCriteriaPage(*this));
  setPage(kFound, new ExportFoundPage(*this));
  setPage(kFormat, new ExportFormatPage(*this));
  // The title follows the page ids 1 to 3; an id below 1, such as the -1 reported when no page is
  // current, shows step 1.
  auto title = [this](int id) { setWindowTitle(QStringLiteral("Export - Step %1 of 3").arg(id < 1 ? 1 : id)); };
  connect(this, &QWizard::currentIdChanged, this, title);
  title(kCriteria);
}

std::vector<db::CIndexObject>& ExportWizard::Found() { return found_->Discs(); }

std::filesystem::path DefaultExportFile() { return std::filesystem::path(platform::DesktopFolder()) / "Export.dbd"; }

bool ExportWithProgress(DatabaseCommandContext& context, const std::vector<db::CIndexObject>& discs,
                        const std::filesystem::path& file, db::ExportFormat format) {
  const db::ExportOptions options = app::ExportOptionsFrom(context.settings.Current());
  db::ExportOutcome outcome;
  platform::WorkerBlock block;
  app::PlayerDatabase& database = context.database;
  // The export body runs as a long step of the database's owner inside the progress worker, with
  // the block passed in for stopping; outcome is filled by reference and read only after the
  // worker returns.
  RunDatabaseWorker(context, kExportingTitle, kExportingText, db::kExportStopQuestion,
                    [&](platform::WorkerBlock& b) {
                      database.Owner().RunLong(
                          [&](db::Database& d) { outcome = db::ExportDiscs(d, discs, file, format, options, b); });
                    },
                    block);
  // A non-empty notice is shown as an error whatever the status; only kExportDone counts as
  // written.
  if (!outcome.notice.empty()) context.prompter.Error(0, outcome.notice);
  return outcome.status == db::kExportDone;
}

bool RunExportCommand(DatabaseCommandContext& context, QWidget* parent) {
  ExportWizard wizard(context, parent);
  if (RunDialog(context, wizard) != QDialog::Accepted) return false;
  return ExportWithProgress(context, wizard.Found(), wizard.File(), wizard.Format());
}

}  // namespace kv::dialogs
