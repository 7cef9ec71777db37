/*
 * Builds a tab dialog over a working copy of a disc record. Its four pages show the copy, the CDDB
 * buttons call the context's hooks on the copy, and only OK writes the General texts into it. The
 * tab shown last is kept in a file-level variable for the run of the program: it is read when a
 * sheet opens at its remembered page and written whenever a sheet closes. ShowDiscProperties
 * copies the record in, runs the sheet modally, and copies the result back only on OK.
 */
#include "player/dialogs/properties/disc_properties_sheet.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "player/dialogs/properties/general_page.h"
#include "player/dialogs/properties/misc_page.h"
#include "player/dialogs/properties/play_list_page.h"
#include "player/dialogs/properties/tracks_page.h"

namespace kv::dialogs {
namespace {

// Kept for the run of the program only, as the sheet's own memory (never in the settings).
SheetPage rememberedPage = SheetPage::General;

}  // namespace

SheetPage RememberedSheetPage() { return rememberedPage; }
void SetRememberedSheetPage(SheetPage page) { rememberedPage = page; }

DiscPropertiesSheet::DiscPropertiesSheet(const db::CDisqueObject& disc, DiscPropertiesContext context,
                                         SheetOpening opening, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), tabs_(new QTabWidget(this)) {
  // The copy is filled before the pages are built, because Tracks and PlayList are given a
  // reference to it.
  copy_.CopyFrom(disc);
  setWindowTitle(QStringLiteral("Disc Properties"));
  general_ = new GeneralPage(context_.categories, tabs_);
  tracks_ = new TracksPage(copy_, context_.displayColor, tabs_);
  playList_ = new PlayListPage(copy_, context_.displayColor, tabs_);
  misc_ = new MiscPage(tabs_);
  tabs_->addTab(general_, QStringLiteral("General"));
  tabs_->addTab(tracks_, QStringLiteral("Tracks"));
  tabs_->addTab(playList_, QStringLiteral("Custom Play List"));
  tabs_->addTab(misc_, QStringLiteral("Miscellaneous"));

  query_ = new QPushButton(QStringLiteral("Query CDDB..."), this);
  submit_ = new QPushButton(QStringLiteral("Submit to CDDB..."), this);
  query_->setAutoDefault(false);
  submit_->setAutoDefault(false);
  // A button whose hook is empty is disabled; the slots check again before calling.
  query_->setEnabled(static_cast<bool>(context_.queryCddb));
  submit_->setEnabled(static_cast<bool>(context_.submitCddb));
  connect(query_, &QPushButton::clicked, this, [this] { QueryCddb(); });
  connect(submit_, &QPushButton::clicked, this, [this] { SubmitCddb(); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Enter belongs to the pages (the next track, a play-list line), not to OK.
  for (QAbstractButton* b : buttons->buttons())
    if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  row->addWidget(query_);
  row->addWidget(submit_);
  row->addStretch(1);
  row->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(row);
  resize(480, 470);

  LoadPages();
  // Opening at the play list overrides the remembered page, and the remembered page is left
  // unchanged until the sheet closes.
  const SheetPage first = opening == SheetOpening::PlayListPage ? SheetPage::PlayList : rememberedPage;
  // SheetPage values equal the tab indices, because the tabs are added in that order.
  tabs_->setCurrentIndex(static_cast<int>(first));
}

DiscPropertiesSheet::~DiscPropertiesSheet() = default;

void DiscPropertiesSheet::LoadPages() {
  general_->Load(copy_);
  // Tracks and PlayList already hold the copy and only bind to it again, while General and Misc
  // load their texts from it.
  tracks_->Bind();
  playList_->Bind();
  misc_->Load(copy_);
}

void DiscPropertiesSheet::done(int result) {
  const int page = tabs_->currentIndex();
  // Any close, OK or not, updates the remembered page; an index of -1 or one outside the four
  // pages leaves it as it was.
  if (page >= 0 && page <= static_cast<int>(SheetPage::Miscellaneous)) rememberedPage = static_cast<SheetPage>(page);
  // Only OK writes the General texts; after Cancel the copy is dropped along with them.
  if (result == QDialog::Accepted) general_->Store(copy_);
  QDialog::done(result);
}

void DiscPropertiesSheet::QueryCddb() {
  if (!context_.queryCddb) return;
  const SheetLookup lookup = context_.queryCddb(copy_, this);
  // The pages are reloaded and General is shown when the copy was filled or the lookup succeeded.
  if (lookup.filled || lookup.result == cddb::CddbQueryResult::Success) {
    LoadPages();
    tabs_->setCurrentIndex(static_cast<int>(SheetPage::General));
    update();
  }
  // The end of the lookup is reported for every result, after any reload.
  cddb::TellLookupEnd(context_.prompter, lookup.result, lookup.server, lookup.limitReason);
}

void DiscPropertiesSheet::SubmitCddb() {
  if (!context_.submitCddb) return;
  // What is submitted is what the pages show.
  general_->Store(copy_);
  context_.submitCddb(copy_, this);
  // General and Misc are reloaded because the hook may change the copy, for example its revision.
  general_->Load(copy_);
  misc_->Load(copy_);
}

bool ShowDiscProperties(db::CDisqueObject& disc, const DiscPropertiesContext& context, SheetOpening opening,
                        QWidget* parent) {
  DiscPropertiesSheet sheet(disc, context, opening, parent);
  if (sheet.exec() != QDialog::Accepted) return false;
  disc.CopyFrom(sheet.WorkingCopy());
  // The disc is marked modified on every OK, whether or not anything was edited.
  disc.Modified = 1;
  return true;
}

}  // namespace kv::dialogs
