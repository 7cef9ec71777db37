/*
 * Builds the three pages of the print wizard, each holding a reference to the wizard for the state
 * the pages share. The criteria page lower-cases the form's fields into the context and runs the
 * disc search as a worker; when it finds any discs, it hands copies of the matches to the wizard.
 * The matches page lists those discs, lets the user remove some, and ends the wizard when none
 * remain. The options page shows the report options taken from the settings and writes them back
 * through Store. Texts pass between Qt and the database's ANSI strings through the two converters
 * defined at the top.
 */
#include "player/dialogs/print_pages.h"

#include "player/dialogs/criteria_form.h"
#include "player/dialogs/total_and_remove.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "player/database/export_discs.h"
#include "player/report/print_job.h"
#include "player/report/report_settings.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

namespace kv::dialogs {

namespace {

QString FromAnsi(std::string_view text) { return QString::fromStdString(platform::AnsiToUtf8(text)); }
std::string ToAnsi(const QString& text) { return platform::Utf8ToAnsi(text.toStdString()); }

QLineEdit* Edit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QCheckBox* Check(const char* text, const char* name) {
  auto* box = new QCheckBox(QString::fromLatin1(text));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

CriteriaPage::CriteriaPage(PrintWizard& wizard) : wizard_(wizard) {
  setTitle(QStringLiteral("Which discs do you want to print?"));
  setSubTitle(QStringLiteral("Type a part of any field; the discs that hold every part you type are printed. "
                             "With every field empty, every disc that names its artist is printed."));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(form_ = new CriteriaForm);
}

// The form shows the criteria kept in the context, so coming back to step 1 shows the last search.
void CriteriaPage::initializePage() { form_->Show(wizard_.Context().criteria); }

bool CriteriaPage::validatePage() {
  PrintContext& context = wizard_.Context();
  // The criteria are stored before searching, so what was typed is kept even when the search is
  // cancelled or finds nothing.
  context.criteria = form_->Lowered();
  // The matches leave the worker as copies: the index is read only while the database is held.
  std::vector<db::CIndexObject> found;
  platform::WorkerBlock block;
  // The worker lambda captures this local copy and the found list by reference. That holds because
  // runWorker returns only when the worker has ended.
  const db::SearchCriteria criteria = context.criteria;
  context.runWorker(QString::fromLatin1(kSearchingTitle), QString::fromLatin1(kSearchingText),
                    [&](platform::WorkerBlock& b) {
                      ReadDatabase(context, [&] {
                        for (const db::DiscIndex::EntryId id : context.database.SearchDiscs(criteria, b))
                          found.push_back(context.database.Index().View(id).ToObject());
                      });
                    },
                    block);
  // When the search is cancelled, whatever it found is dropped and the wizard stays on step 1.
  if (block.cancel.load()) return false;
  if (found.empty()) {
    context.prompter.Inform(0, db::kNoMatchText);
    return false;
  }
  // The new matches replace those of any earlier search, which also undoes earlier removals.
  wizard_.Matches() = std::move(found);
  return true;
}

MatchesPage::MatchesPage(PrintWizard& wizard) : wizard_(wizard) {
  setTitle(QStringLiteral("These discs will be printed"));
  setSubTitle(QStringLiteral("Remove the ones you do not want in the report."));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("matches"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(list_);
  const TotalAndRemove row = AddTotalAndRemoveRow(*layout);
  total_ = row.total;
  connect(row.remove, &QPushButton::clicked, this, [this] {
    std::vector<int> rows;
    for (const QListWidgetItem* item : list_->selectedItems()) rows.push_back(list_->row(item));
    // Rows are erased from the highest down, so each erase leaves the lower rows still to be
    // erased in place. With rows 1 and 3 selected, row 3 goes first; going up instead, the second
    // erase would hit the disc that was row 4.
    std::sort(rows.rbegin(), rows.rend());
    for (const int r : rows) wizard_.Matches().erase(wizard_.Matches().begin() + r);
    // The list rows follow the order of Matches, because Fill adds them in that order; rebuilding
    // after every removal keeps the two aligned and the total current.
    Fill();
  });
}

void MatchesPage::Fill() {
  list_->clear();
  for (const db::CIndexObject& disc : wizard_.Matches())
    list_->addItem(FromAnsi(disc.Artist) + QStringLiteral(" - ") + FromAnsi(disc.Title));
  total_->setText(TotalDiscsText(static_cast<long long>(wizard_.Matches().size())));
}

void MatchesPage::initializePage() { Fill(); }

bool MatchesPage::validatePage() {
  // With no disc left, the user is told and the wizard is rejected, so RunPrintCommand prints
  // nothing.
  if (!wizard_.Matches().empty()) return true;
  wizard_.Context().prompter.Inform(0, report::kNoDiscToPrintText);
  wizard_.reject();
  return false;
}

OptionsPage::OptionsPage(PrintWizard& wizard) : wizard_(wizard) {
  setTitle(QStringLiteral("How do you want the report to look?"));
  setSubTitle(QStringLiteral("Choose a layout, how the discs are grouped and what each page carries."));
  auto* layout = new QVBoxLayout(this);
  auto* formatLabel = new QLabel(QStringLiteral("&Report Format:"));
  formats_ = new QListWidget;
  formats_->setObjectName(QStringLiteral("formats"));
  for (int f = 0; f < report::kFormatCount; ++f)
    formats_->addItem(QString::fromLatin1(report::FormatName(static_cast<report::ReportFormat>(f))));
  // All six formats in sight: the page may not squeeze the list into a scrolled one.
  int rows = 0;
  for (int f = 0; f < report::kFormatCount; ++f) rows += formats_->sizeHintForRow(f);
  // The frame width is counted twice, for the top and the bottom, plus 4 pixels of slack.
  formats_->setFixedHeight(rows + 2 * formats_->frameWidth() + 4);
  formats_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  formatLabel->setBuddy(formats_);
  description_ = new QLabel;
  description_->setObjectName(QStringLiteral("description"));
  connect(formats_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The description strings follow the format order from kFirstReportFormat, so row r shows
    // string kFirstReportFormat + r. Row -1, meaning no selection, empties the label.
    description_->setText(row < 0 ? QString() : FromAnsi(platform::LoadString(platform::strings::kFirstReportFormat + row)));
  });
  layout->addWidget(formatLabel);
  layout->addWidget(formats_);
  layout->addWidget(description_);

  auto* fontRow = new QHBoxLayout;
  auto* fontLabel = new QLabel(QStringLiteral("&Font:"));
  font_ = new QComboBox;
  font_->setObjectName(QStringLiteral("font"));
  font_->addItems(QFontDatabase::families());
  fontLabel->setBuddy(font_);
  fontRow->addWidget(fontLabel);
  fontRow->addWidget(font_, 1);
  layout->addLayout(fontRow);

  layout->addWidget(groupCategory_ = Check("&Group by Category", "groupCategory"));
  layout->addWidget(groupArtist_ = Check("Gr&oup by Artist", "groupArtist"));
  layout->addWidget(extended_ = Check("Print E&xtended Data Fields", "extended"));
  layout->addWidget(advanced_ = Check("Print &Advanced Disc Info (CDDB ID, CD ID...)", "advanced"));

  headerFooter_ = new QGroupBox(QStringLiteral("Print &Header and Footer texts:"));
  headerFooter_->setObjectName(QStringLiteral("headerFooter"));
  headerFooter_->setCheckable(true);
  auto* texts = new QFormLayout(headerFooter_);
  texts->addRow(QStringLiteral("H&eader:"), header_ = Edit("header"));
  texts->addRow(QStringLiteral("&Sub-header:"), subHeader_ = Edit("subHeader"));
  texts->addRow(QStringLiteral("Foo&ter:"), footer_ = Edit("footer"));
  layout->addWidget(headerFooter_);
}

void OptionsPage::initializePage() {
  const report::ReportOptions o = report::ReportOptionsFrom(wizard_.Context().settings);
  formats_->setCurrentRow(static_cast<int>(o.format));
  const QString face = FromAnsi(o.font);
  // A saved font that is not installed is put at the top of the list, so it stays chosen and is
  // stored back unchanged rather than replaced by the first family.
  if (font_->findText(face) < 0) font_->insertItem(0, face);
  font_->setCurrentIndex(font_->findText(face));
  groupCategory_->setChecked(o.groupCategory);
  groupArtist_->setChecked(o.groupArtist);
  extended_->setChecked(o.extendedData);
  advanced_->setChecked(o.advancedInfo);
  headerFooter_->setChecked(o.headerFooter);
  header_->setText(FromAnsi(o.header));
  subHeader_->setText(FromAnsi(o.subHeader));
  footer_->setText(FromAnsi(o.footer));
  // Once this flag is set, Store may write the options; before the page is first shown, its
  // widgets hold defaults that would overwrite the settings.
  shown_ = true;
}

void OptionsPage::cleanupPage() { Store(); }

void OptionsPage::Store() {
  if (!shown_) return;
  report::ReportOptions o;
  // No selection (-1) is stored as format 0, and any row is kept within the format range.
  o.format = static_cast<report::ReportFormat>(std::clamp(formats_->currentRow(), 0, report::kFormatCount - 1));
  o.font = ToAnsi(font_->currentText());
  o.groupCategory = groupCategory_->isChecked();
  o.groupArtist = groupArtist_->isChecked();
  o.extendedData = extended_->isChecked();
  o.advancedInfo = advanced_->isChecked();
  o.headerFooter = headerFooter_->isChecked();
  o.header = ToAnsi(header_->text());
  o.subHeader = ToAnsi(subHeader_->text());
  o.footer = ToAnsi(footer_->text());
  report::StoreReportOptions(o, wizard_.Context().settings);
}

}  // namespace kv::dialogs
