/*
 * Builds the three export wizard pages and runs the checks behind Next and Finish. Each page
 * reaches the shared DatabaseCommandContext through its ExportWizard. The criteria page stores the
 * criteria in the context's memory and fills the wizard's found-disc model from the search. The
 * found page edits that same model. The format page loads the export settings in initializePage,
 * writes them back in validatePage, and finally settles the file and format on the wizard.
 * Whenever a validatePage returns false, the wizard stays on that page.
 */
#include "player/dialogs/dbmanager/export_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/codepage.h"
#include "player/dialogs/dbmanager/manager_lists.h"
#include "player/dialogs/dbmanager/search_command.h"
#include "player/dialogs/total_and_remove.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

namespace {

QCheckBox* Check(const char* text, const char* name) {
  auto* box = new QCheckBox(QString::fromLatin1(text));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QComboBox* Choice(const char* name, std::initializer_list<const char*> items) {
  auto* box = new QComboBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  for (const char* item : items) box->addItem(QString::fromLatin1(item));
  return box;
}

// The file name as a path (the settings hold it as single-byte text).
std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toStdString()); }

}  // namespace

ExportCriteriaPage::ExportCriteriaPage(ExportWizard& wizard) : wizard_(wizard) {
  setTitle(QStringLiteral("Which discs do you want to export?"));
  setSubTitle(QStringLiteral("Type a part of any field; the discs that hold every part you type are exported. "
                             "With every field empty, the whole database is exported."));
  auto* layout = new QVBoxLayout(this);
  form_ = new CriteriaForm;
  layout->addWidget(form_);
}

// Fills the form from the criteria kept in the context's memory, so the last search is offered
// again.
void ExportCriteriaPage::initializePage() { form_->Show(wizard_.Context().memory.exportCriteria); }

bool ExportCriteriaPage::validatePage() {
  DatabaseCommandContext& context = wizard_.Context();
  // Stored before the search, so the typed criteria are remembered even when the search is
  // cancelled or finds nothing.
  context.memory.exportCriteria = form_->Lowered();
  std::optional<std::vector<db::CIndexObject>> found =
      SearchCopies(context, context.memory.exportCriteria, kExportSearchTitle);
  // No result at all means the search did not complete; returning false keeps the user on this
  // page without a message.
  if (!found) return false;
  // A completed search with no match is told, and the page stays so the criteria can be changed.
  if (found->empty()) {
    context.prompter.Inform(0, db::kNoMatchText);
    return false;
  }
  // Moved into the wizard's model, which both the found page's list and the final export (through
  // Found) read.
  wizard_.FoundModel().SetDiscs(std::move(*found));
  return true;
}

ExportFoundPage::ExportFoundPage(ExportWizard& wizard) : wizard_(wizard) {
  setTitle(QStringLiteral("These discs will be exported"));
  setSubTitle(QStringLiteral("Remove the ones you do not want in the file."));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("found"));
  // Extended selection lets several discs be removed with one press of Remove.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setModel(&wizard_.FoundModel());
  list_->setItemDelegate(new ManagerItemDelegate(list_));
  layout->addWidget(list_);
  const TotalAndRemove row = AddTotalAndRemoveRow(*layout);
  total_ = row.total;
  // Collects the row numbers of every selected disc and hands them to the model in one call, then
  // refreshes the count below the list.
  connect(row.remove, &QPushButton::clicked, this, [this] {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.push_back(index.row());
    wizard_.FoundModel().RemoveRows(std::move(rows));
    ShowTotal();
  });
}

void ExportFoundPage::ShowTotal() {
  total_->setText(TotalDiscsText(wizard_.FoundModel().rowCount()));
}

void ExportFoundPage::initializePage() { ShowTotal(); }

// With every disc removed, Next tells the user and rejects the whole wizard, so RunExportCommand
// sees no acceptance and writes nothing.
bool ExportFoundPage::validatePage() {
  if (!wizard_.Found().empty()) return true;
  wizard_.Context().prompter.Inform(0, db::kNothingToExportText);
  wizard_.reject();
  return false;
}

ExportFormatPage::ExportFormatPage(ExportWizard& wizard) : wizard_(wizard) {
  setTitle(QStringLiteral("How do you want the discs written?"));
  setSubTitle(QStringLiteral("Choose the kind of file, its layout and where to create it."));
  auto* layout = new QVBoxLayout(this);

  auto* formatBox = new QGroupBox(QStringLiteral("Export format"));
  auto* formatRow = new QHBoxLayout(formatBox);
  formats_ = new QButtonGroup(this);
  // Each button's id is its index 0 to 2; FormatChosen compares it with db::ExportFormat::Csv, and
  // validatePage casts it to db::ExportFormat, so this order has to follow that enum's values.
  const char* names[] = {"&DBD (KV-CDPlayer database)", "&Windows CD Player (cdplayer.ini)", "&CSV (text)"};
  const char* ids[] = {"dbd", "ini", "csv"};
  for (int f = 0; f < 3; ++f) {
    auto* radio = new QRadioButton(QString::fromLatin1(names[f]));
    radio->setObjectName(QString::fromLatin1(ids[f]));
    formats_->addButton(radio, f);
    formatRow->addWidget(radio);
  }
  layout->addWidget(formatBox);

  auto* csvBox = new QGroupBox(QStringLiteral("CSV layout"));
  csvBox->setObjectName(QStringLiteral("csv"));
  auto* csv = new QVBoxLayout(csvBox);
  auto* marks = new QFormLayout;
  marks->addRow(QStringLiteral("Field &delimiter:"), delimiter_ = Choice("delimiter", {"\"", "'", "<none>"}));
  marks->addRow(QStringLiteral("Field &separator:"),
                separator_ = Choice("separator", {",", ";", "<tab>", "<sp>", "<ret>", "<none>"}));
  csv->addLayout(marks);
  csv->addWidget(fieldNames_ = Check("Add field &names as the first record", "fieldNames"));
  csv->addWidget(discExtended_ = Check("Disc &extended data", "discExtended"));
  csv->addWidget(tracks_ = Check("Add &tracks", "tracks"));
  auto* trackOptions = new QHBoxLayout;
  trackOptions->addSpacing(20);
  trackOptions->addWidget(trackDuration_ = Check("Track d&uration", "trackDuration"));
  trackOptions->addWidget(trackExtended_ = Check("Track e&xtended data", "trackExtended"));
  trackOptions->addStretch();
  csv->addLayout(trackOptions);
  layout->addWidget(csvBox);

  auto* fileRow = new QHBoxLayout;
  auto* fileLabel = new QLabel(QStringLiteral("&File to create:"));
  file_ = new QLineEdit;
  file_->setObjectName(QStringLiteral("file"));
  fileLabel->setBuddy(file_);
  auto* browse = new QPushButton(QStringLiteral("&Browse..."));
  browse->setObjectName(QStringLiteral("browse"));
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  layout->addLayout(fileRow);

  // idToggled fires both for the button turned off and for the one turned on; reacting only to
  // "on" runs FormatChosen once per change.
  connect(formats_, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) FormatChosen();
  });
  connect(tracks_, &QCheckBox::toggled, this, [this] { FormatChosen(); });
  connect(browse, &QPushButton::clicked, this, [this] {
    DatabaseCommandContext& context = wizard_.Context();
    // A chooser set in the context is used instead of the standard export file dialog; it starts
    // from the current text, and a cancelled choice leaves the field as it was.
    const FileChooser choose = context.chooseExportFile ? context.chooseExportFile : ExportFileDialog();
    if (std::optional<std::filesystem::path> chosen = choose(this, PathOf(file_->text())))
      file_->setText(QString::fromStdString(chosen->string()));
  });
}

// The CSV widgets are enabled only while CSV is chosen, and the two track options also need "Add
// tracks". For example, with CSV and "Add tracks" unchecked, the delimiter and separator are
// enabled, but the track duration and track extended data boxes are not.
void ExportFormatPage::FormatChosen() {
  const bool isCsv = formats_->checkedId() == static_cast<int>(db::ExportFormat::Csv);
  for (QWidget* w : std::initializer_list<QWidget*>{delimiter_, separator_, fieldNames_, discExtended_, tracks_})
    w->setEnabled(isCsv);
  trackDuration_->setEnabled(isCsv && tracks_->isChecked());
  trackExtended_->setEnabled(isCsv && tracks_->isChecked());
}

void ExportFormatPage::initializePage() {
  DatabaseCommandContext& context = wizard_.Context();
  const settings::Settings& s = context.settings.Current();
  // Clamped so that any remembered value still checks a button: 7 selects button 2 (CSV), and -1
  // selects button 0.
  formats_->button(std::clamp(context.memory.exportFormat, 0, 2))->setChecked(true);
  delimiter_->setCurrentText(ui::FromAnsi(s.exportFieldDelimiter));
  separator_->setCurrentText(ui::FromAnsi(s.exportFieldSeparator));
  fieldNames_->setChecked(s.exportFieldNames != 0);
  discExtended_->setChecked(s.exportDiscExtendedData != 0);
  tracks_->setChecked(s.exportAddTracks != 0);
  trackDuration_->setChecked(s.exportTrackDuration != 0);
  trackExtended_->setChecked(s.exportTrackExtendedData != 0);
  // An empty remembered name proposes DefaultExportFile instead.
  file_->setText(s.exportFileName.empty() ? QString::fromStdString(DefaultExportFile().string())
                                          : ui::FromAnsi(s.exportFileName));
  // Called last because checking the radio button runs FormatChosen before the track boxes are
  // loaded; this call brings the enabled state in line with every loaded value.
  FormatChosen();
}

bool ExportFormatPage::validatePage() {
  DatabaseCommandContext& context = wizard_.Context();
  const QString fileText = file_->text().trimmed();
  // An empty name, after trimming, keeps the page without a message.
  if (fileText.isEmpty()) return false;
  // checkedId is -1 when no button is checked; std::max turns that into 0.
  const int format = std::max(0, formats_->checkedId());
  context.memory.exportFormat = format;
  // The settings are written before the own-file and overwrite checks, so the choices are kept
  // even when the user stays on this page.
  context.settings.Change([&](settings::Settings& s) {
    s.exportFieldDelimiter = ui::ToAnsi(delimiter_->currentText());
    s.exportFieldSeparator = ui::ToAnsi(separator_->currentText());
    s.exportFieldNames = fieldNames_->isChecked() ? 1 : 0;
    s.exportDiscExtendedData = discExtended_->isChecked() ? 1 : 0;
    s.exportAddTracks = tracks_->isChecked() ? 1 : 0;
    s.exportTrackDuration = trackDuration_->isChecked() ? 1 : 0;
    s.exportTrackExtendedData = trackExtended_->isChecked() ? 1 : 0;
    s.exportFileName = ui::ToAnsi(fileText);
  });
  const std::filesystem::path file = PathOf(fileText);
  // Refuses a path that the database reports as one of its own files.
  if (context.database.IsOwnFile(file)) {
    context.prompter.Error(0, "The discs can't be exported to \"" + ui::ToAnsi(fileText) +
                                  "\": it is a file of the database itself.");
    return false;
  }
  std::error_code error;
  // The error_code overload does not throw; when the check fails, exists returns false and no
  // question is asked.
  if (std::filesystem::exists(file, error)) {
    const std::string name = ui::ToAnsi(fileText);
    std::string question(db::kExportOverwriteQuestion);
    // The file name takes the place of the first "%s" in the question text.
    question.replace(question.find("%s"), 2, name);
    if (!context.prompter.Ask(0, question)) return false;
  }
  // Reached only after every check passed, so File and Format always hold what the user finished
  // with.
  wizard_.Settle(file, static_cast<db::ExportFormat>(format));
  return true;
}

}  // namespace kv::dialogs
