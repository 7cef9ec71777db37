/*
 * Runs the Import command and the startup offer to import a previous version's data. Both go
 * through ImportWithWindows, which gives app::ImportFile a Qt front end. That front end supplies
 * the progress worker and the choice between keeping and overwriting existing discs, and then
 * reports notices, saves the index and reloads the current disc after a real import. The startup
 * path fixes the mode to Keep, so no options dialog appears.
 */
#include "player/dialogs/dbmanager/import_command.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "platform/datetime.h"
#include "player/database/import_startup.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

namespace {

std::string FileDateTime(const std::filesystem::path& file) {
  struct stat st {};
  // If the file cannot be stat'ed, the date row is left empty.
  if (::stat(file.c_str(), &st) != 0) return {};
  return platform::FormatDateTime(platform::DosDateTimeFromTime(st.st_mtime));
}

QLabel* Value(const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

ImportOptionsDialog::ImportOptionsDialog(const std::filesystem::path& source, const db::ImportScan& scan,
                                         QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(db::kImportDialogTitle));
  auto* layout = new QVBoxLayout(this);
  auto* facts = new QFormLayout;
  facts->addRow(QStringLiteral("File:"), Value(QString::fromStdString(source.string()), "file"));
  facts->addRow(QStringLiteral("Format:"), Value(QString::fromLatin1(db::ImportFormatName(scan.type)), "format"));
  facts->addRow(QStringLiteral("Discs found:"), Value(QString::number(scan.entries.size()), "count"));
  facts->addRow(QStringLiteral("Date and time:"), Value(ui::FromAnsi(FileDateTime(source)), "date"));
  layout->addLayout(facts);
  std::string remark = db::ImportSkippedNotice(scan);
  // The damaged-file sentence follows the skipped notice, separated by a space only when that
  // notice is not empty.
  if (scan.damaged) remark += std::string(remark.empty() ? "" : " ") + "The file is damaged after its last disc listed.";
  if (!remark.empty()) {
    auto* note = new QLabel(ui::FromAnsi(remark));
    note->setObjectName(QStringLiteral("remark"));
    note->setWordWrap(true);
    layout->addWidget(note);
  }
  auto* choice = new QGroupBox(QStringLiteral("When a disc is already in the database"));
  auto* choices = new QVBoxLayout(choice);
  auto* keep = new QRadioButton(QStringLiteral("&Keep the existing disc"));
  keep->setObjectName(QStringLiteral("keep"));
  // Keep is the default; Mode returns Overwrite only when the other button is checked.
  keep->setChecked(true);
  overwrite_ = new QRadioButton(QStringLiteral("&Overwrite the existing disc"));
  overwrite_->setObjectName(QStringLiteral("overwrite"));
  choices->addWidget(keep);
  choices->addWidget(overwrite_);
  layout->addWidget(choice);
  auto* buttons = new QDialogButtonBox;
  QPushButton* import = buttons->addButton(QStringLiteral("IMPORT!"), QDialogButtonBox::AcceptRole);
  import->setObjectName(QStringLiteral("import"));
  import->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

db::ImportMode ImportOptionsDialog::Mode() const {
  return overwrite_->isChecked() ? db::ImportMode::Overwrite : db::ImportMode::Keep;
}

void QtImportFrontEnd::RunWorker(const char* text, platform::WorkerBlock& block,
                                 const std::function<void(platform::WorkerBlock&)>& body) {
  RunDatabaseWorker(context_, db::kImportDialogTitle, text, db::kImportStopQuestion, body, block);
}

std::optional<db::ImportMode> QtImportFrontEnd::ChooseMode(const std::filesystem::path& source,
                                                           const db::ImportScan& scan) {
  // A fixed mode answers without showing the dialog.
  if (fixedMode_) return fixedMode_;
  ImportOptionsDialog dialog(source, scan, parent_);
  // Cancelling the dialog returns no mode.
  if (RunDialog(context_, dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.Mode();
}

bool ImportWithWindows(DatabaseCommandContext& context, const std::filesystem::path& source, QWidget* parent,
                       bool automatic) {
  QtImportFrontEnd frontEnd(context, parent,
                            automatic ? std::optional<db::ImportMode>(db::ImportMode::Keep) : std::nullopt);
  const app::ImportResult result = app::ImportFile(context.database, source, frontEnd);
  // With nothing to import, any skipped-entries notice is shown first, then the error, and the
  // command counts as not done.
  if (result.outcome == app::ImportOutcome::NothingToImport) {
    if (const std::string skipped = db::ImportSkippedNotice(result.scan); !skipped.empty())
      context.prompter.Inform(0, skipped);
    context.prompter.Error(0, db::kNothingToImportText);
    return false;
  }
  // The merge notice is shown for every other outcome, before deciding whether the import counts
  // as done.
  if (!result.merge.notice.empty()) context.prompter.Inform(0, result.merge.notice);
  if (result.outcome != app::ImportOutcome::Imported) return false;
  // Only after a real import is the index saved when it changed, and the current disc reloaded
  // when the context gives a reload callback.
  context.database.SaveIndexIfChanged();
  if (context.reloadCurrentDisc) context.reloadCurrentDisc();
  return true;
}

bool RunImportCommand(DatabaseCommandContext& context, QWidget* parent) {
  const FileChooser choose = context.chooseImportFile ? context.chooseImportFile : ImportFileDialog();
  // The last imported file name, kept as single-byte text, is the chooser's starting path.
  const std::string last = context.settings.Current().importFileName;
  const std::optional<std::filesystem::path> chosen =
      choose(parent, std::filesystem::path(ui::FromAnsi(last).toStdString()));
  if (!chosen) return false;
  const std::string name = ui::ToAnsi(QString::fromStdString(chosen->string()));
  // Stored before the import, so the choice is remembered even if the import is cancelled or
  // fails.
  context.settings.Change([&name](settings::Settings& s) { s.importFileName = name; });
  return ImportWithWindows(context, *chosen, parent);
}

bool OfferStartupImport(DatabaseCommandContext& context, QWidget* parent, const std::string& programFolder) {
  // autoImport is given to the offer as a variable; whatever it holds afterwards is written back
  // both to the settings and to "AutoImportV21" in the profile's "misc" section.
  std::int32_t autoImport = context.settings.Current().autoImportV21;
  const bool offered = db::OfferPreviousVersionImport(
      autoImport, programFolder, context.prompter,
      [&](const std::filesystem::path& source) { return ImportWithWindows(context, source, parent, true); });
  context.settings.Change([autoImport](settings::Settings& s) { s.autoImportV21 = autoImport; });
  context.settings.WriteProfileInteger("misc", "AutoImportV21", autoImport);
  return offered;
}

}  // namespace kv::dialogs
