/*
 * Runs the two-step Search a Disc dialog with the search worker between the steps. SearchCopies
 * searches as one long owner step under the progress dialog and copies the found entries inside
 * that step. SearchForDisc loops over step 1, the search and step 2, keeping the lowered criteria
 * in context.memory, until a disc is chosen or a step is cancelled. RunSearchDiscCommand then
 * opens the database manager on the chosen disc.
 */
#include "player/dialogs/dbmanager/search_command.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "player/database/export_discs.h"
#include "player/database/text_util.h"
#include "player/dialogs/dbmanager/database_manager.h"
#include "player/dialogs/dbmanager/manager_lists.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

std::optional<std::vector<db::CIndexObject>> SearchCopies(DatabaseCommandContext& context,
                                                          const db::SearchCriteria& criteria, const char* title) {
  std::vector<db::CIndexObject> copies;
  platform::WorkerBlock block;
  app::PlayerDatabase& database = context.database;
  RunDatabaseWorker(context, title, kSearchingDialogText, kSearchStopQuestion,
                    [&](platform::WorkerBlock& b) {
                      // The copies are taken inside the same step: the index may change after it.
                      database.Owner().RunLong([&](db::Database& d) {
                        const std::vector<db::DiscIndex::EntryId> found = d.SearchDiscs(criteria, b);
                        copies.reserve(found.size());
                        for (const db::DiscIndex::EntryId id : found) copies.push_back(d.Index().View(id).ToObject());
                      });
                    },
                    block);
  // A cancelled search gives nullopt even when some copies were already made, and SearchForDisc
  // then shows step 1 again.
  if (block.cancel.load()) return std::nullopt;
  return copies;
}

// The form starts with the criteria of the last search; the dialog is 380 pixels wide and as tall
// as its contents need.
SearchCriteriaDialog::SearchCriteriaDialog(const db::SearchCriteria& criteria, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Search a Disc - Step 1 of 2"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("Type a part of any field: the discs that hold every part you type are found."));
  intro->setWordWrap(true);
  layout->addWidget(intro);
  form_ = new CriteriaForm;
  form_->Show(criteria);
  layout->addWidget(form_);
  auto* buttons = new QDialogButtonBox;
  QPushButton* search = buttons->addButton(QStringLiteral("&Next >>"), QDialogButtonBox::AcceptRole);
  search->setObjectName(QStringLiteral("next"));
  search->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(380, sizeHint().height());
}

// Select, Properties... and a double click all accept in the same way, so Chosen cannot tell which
// of them accepted.
SearchResultsDialog::SearchResultsDialog(std::vector<db::CIndexObject> found, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Search a Disc - Step 2 of 2"));
  model_ = new FoundDiscsModel(this);
  model_->SetDiscs(std::move(found));
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("found"));
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setModel(model_);
  list_->setItemDelegate(new ManagerItemDelegate(list_));
  // The caret starts on the first row; with no rows, index(0) is invalid and Chosen returns
  // nullopt.
  list_->setCurrentIndex(model_->index(0));
  auto* total = new QLabel(QStringLiteral("Total Found : %1 Disc(s)").arg(model_->rowCount()));
  total->setObjectName(QStringLiteral("total"));
  auto* buttons = new QDialogButtonBox;
  QPushButton* select = buttons->addButton(QStringLiteral("&Select"), QDialogButtonBox::AcceptRole);
  select->setObjectName(QStringLiteral("select"));
  select->setDefault(true);
  QPushButton* properties = buttons->addButton(QStringLiteral("&Properties..."), QDialogButtonBox::AcceptRole);
  properties->setObjectName(QStringLiteral("properties"));
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListView::doubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(total);
  layout->addWidget(buttons);
  resize(460, 340);
}

std::optional<DiscToShow> SearchResultsDialog::Chosen() const {
  const QModelIndex caret = list_->currentIndex();
  if (!caret.isValid()) return std::nullopt;
  const db::CIndexObject& disc = model_->Discs()[static_cast<std::size_t>(caret.row())];
  return DiscToShow{disc.CddbId, disc.InternalId, disc.Artist};
}

std::optional<DiscToShow> SearchForDisc(DatabaseCommandContext& context, QWidget* parent) {
  for (;;) {
    // A new step-1 dialog is built from the remembered criteria on each turn, so a cancelled or
    // empty search comes back to step 1 with what the user typed.
    SearchCriteriaDialog step1(context.memory.searchCriteria, parent);
    if (RunDialog(context, step1) != QDialog::Accepted) return std::nullopt;
    // The lowered criteria are remembered before the search runs, so they stay even when step 2 is
    // cancelled.
    context.memory.searchCriteria = step1.Form().Lowered();
    std::optional<std::vector<db::CIndexObject>> found =
        SearchCopies(context, context.memory.searchCriteria, kSearchingDialogTitle);
    if (!found) continue;
    if (found->empty()) {
      context.prompter.Inform(0, db::kNoMatchText);
      continue;
    }
    SearchResultsDialog step2(std::move(*found), parent);
    if (RunDialog(context, step2) != QDialog::Accepted) return std::nullopt;
    return step2.Chosen();
  }
}

// Cancelling either step opens nothing.
void RunSearchDiscCommand(DatabaseCommandContext& context, QWidget* parent) {
  if (std::optional<DiscToShow> chosen = SearchForDisc(context, parent))
    RunDatabaseManager(context, parent, std::move(chosen));
}

}  // namespace kv::dialogs
