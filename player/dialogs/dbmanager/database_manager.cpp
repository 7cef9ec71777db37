/*
 * The database manager window: an artist list and the discs of the artist under the caret, with
 * buttons and context menus for the commands. Data comes from the database through Owner().Run
 * into ArtistListModel and DiscListModel. Moving the artist caret refills the disc list, and
 * commands that change the whole database go through AfterWholeChange. That sets changed_ and
 * rebuilds the artists, keeping the caret's artist. RunDatabaseManager saves the current disc
 * first, runs the window, and then saves the index and reloads the disc only when the manager
 * reports a change.
 */
#include "player/dialogs/dbmanager/database_manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "player/dialogs/dbmanager/export_wizard.h"
#include "player/dialogs/dbmanager/import_command.h"
#include "player/dialogs/dbmanager/manager_lists.h"
#include "player/dialogs/dbmanager/pack_command.h"
#include "player/dialogs/dbmanager/search_command.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

namespace {

// The button has no parent yet; the layout reparents it. autoDefault is off, so Enter in a list
// does not press a button.
QPushButton* Button(const char* text, const char* name) {
  auto* button = new QPushButton(QString::fromLatin1(text));
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QListView* List(const char* name) {
  auto* view = new QListView;
  view->setObjectName(QString::fromLatin1(name));
  // Extended selection lets several artists or discs be picked with Shift or Ctrl, for deleting
  // them together.
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One row height for all: the view then never asks a million rows for their size.
  view->setUniformItemSizes(true);
  // Custom policy so customContextMenuRequested fires with the click point, which the handlers
  // below map to global coordinates.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  return view;
}

}  // namespace

DatabaseManager::DatabaseManager(DatabaseCommandContext& context, std::optional<DiscToShow> show, QWidget* parent)
    : QDialog(parent), context_(context) {
  setWindowTitle(QString::fromLatin1(kManagerTitle));
  artists_ = new ArtistListModel(this);
  discs_ = new DiscListModel(this);
  artistView_ = List("artists");
  artistView_->setModel(artists_);
  artistView_->setItemDelegate(new ManagerItemDelegate(artistView_));
  discView_ = List("discs");
  discView_->setModel(discs_);
  discView_->setItemDelegate(new ManagerItemDelegate(discView_));

  sortOnLastName_ = new QCheckBox(QStringLiteral("Sort by &Last Name"));
  sortOnLastName_->setObjectName(QStringLiteral("sortOnLastName"));
  // Any nonzero stored value shows as checked.
  sortOnLastName_->setChecked(context_.settings.Current().sortOnLastName != 0);
  total_ = new QLabel;
  total_->setObjectName(QStringLiteral("total"));

  auto* artistsLabel = new QLabel(QStringLiteral("A&rtists:"));
  artistsLabel->setBuddy(artistView_);
  auto* discsLabel = new QLabel(QStringLiteral("&Discs:"));
  discsLabel->setBuddy(discView_);
  auto* grid = new QGridLayout;
  auto* artistHead = new QHBoxLayout;
  artistHead->addWidget(artistsLabel);
  artistHead->addStretch();
  artistHead->addWidget(sortOnLastName_);
  grid->addLayout(artistHead, 0, 0);
  grid->addWidget(discsLabel, 0, 1);
  grid->addWidget(artistView_, 1, 0);
  grid->addWidget(discView_, 1, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(new QLabel(QStringLiteral("Total discs in database:")));
  totalRow->addWidget(total_);
  totalRow->addStretch();
  auto* hint = new QLabel(QStringLiteral("Hint: Right click on lists to get additional commands"));
  hint->setEnabled(false);
  totalRow->addWidget(hint);
  grid->addLayout(totalRow, 2, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  QPushButton* properties = Button("&Properties..", "properties");
  QPushButton* remove = Button("D&elete..", "delete");
  QPushButton* import = Button("&Import...", "import");
  QPushButton* exporting = Button("E&xport...", "export");
  QPushButton* search = Button("&Search Disc...", "search");
  QPushButton* print = Button("P&rint...", "print");
  QPushButton* compact = Button("&Compact...", "compact");
  QPushButton* close = Button("Close", "close");
  // Print is enabled only when the context provides the command.
  print->setEnabled(static_cast<bool>(context_.print));
  for (QPushButton* b : {properties, remove}) buttons->addWidget(b);
  buttons->addSpacing(12);
  for (QPushButton* b : {import, exporting, search, print, compact}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);

  connect(properties, &QPushButton::clicked, this, &DatabaseManager::DiscProperties);
  connect(remove, &QPushButton::clicked, this, &DatabaseManager::DeleteDiscs);
  connect(import, &QPushButton::clicked, this, &DatabaseManager::Import);
  connect(exporting, &QPushButton::clicked, this, &DatabaseManager::Export);
  connect(search, &QPushButton::clicked, this, &DatabaseManager::SearchDisc);
  connect(print, &QPushButton::clicked, this, &DatabaseManager::Print);
  connect(compact, &QPushButton::clicked, this, &DatabaseManager::Compact);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(sortOnLastName_, &QCheckBox::toggled, this, &DatabaseManager::SetSortOnLastName);
  // The caret, not the selection, drives the disc list, so it follows the caret even when several
  // artists are selected.
  connect(artistView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { ArtistCaretMoved(); });
  connect(artistView_, &QListView::doubleClicked, this, &DatabaseManager::ArtistProperties);
  connect(discView_, &QListView::doubleClicked, this, &DatabaseManager::DiscProperties);
  connect(artistView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu is owned by the temporary unique_ptr and is deleted once exec returns.
    MakeArtistMenu()->exec(artistView_->viewport()->mapToGlobal(at));
  });
  connect(discView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    MakeDiscMenu()->exec(discView_->viewport()->mapToGlobal(at));
  });

  resize(720, 440);
  // No artist and row -1 make BuildArtists fall back to the remembered artist, or to row 0.
  BuildArtists({}, -1);
  if (show) ShowDisc(*show);
}

DatabaseManager::~DatabaseManager() = default;

QString DatabaseManager::TotalText() const { return total_->text(); }

std::vector<int> DatabaseManager::SelectedRows(const QListView& view) const {
  std::vector<int> rows;
  // selectedRows comes in selection order; the sort gives ascending rows.
  for (const QModelIndex& index : view.selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string DatabaseManager::CaretArtist() const {
  const QModelIndex caret = artistView_->currentIndex();
  if (!caret.isValid()) return {};
  // The caret row indexes the model's artist vector directly, so rows and vector entries must stay
  // in the same order.
  return artists_->Artists()[static_cast<std::size_t>(caret.row())].Name;
}

void DatabaseManager::RefreshTotal() {
  const std::size_t count = context_.database.Owner().Run([](db::Database& d) { return d.Index().Count(); });
  total_->setText(QString::number(count));
}

void DatabaseManager::BuildArtists(const std::string& artist, int row) {
  const bool sort = context_.settings.Current().sortOnLastName != 0;
  // A walk of the whole index: a fraction of a second at a million discs.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<db::CArtisteObject> artists =
      context_.database.Owner().Run([sort](db::Database& d) { return d.BuildArtistList(sort); });
  QApplication::restoreOverrideCursor();
  // filling_ makes ArtistCaretMoved ignore caret changes the model raises while it is replaced.
  filling_ = true;
  artists_->SetArtists(std::move(artists), sort);
  filling_ = false;
  RefreshTotal();
  // Example: a given artist found at row 5 gives row 5; an empty artist with row -1 gives the
  // remembered artist's row, or 0 when RowOf returns -1; an artist not found with row 2 keeps row
  // 2.
  const int named = artist.empty() ? -1 : artists_->RowOf(artist);
  if (named >= 0)
    row = named;
  else if (row < 0)
    row = std::max(0, artists_->RowOf(context_.memory.rememberedArtist));
  SelectArtistRow(row);
}

void DatabaseManager::SelectArtistRow(int row) {
  const int count = artists_->rowCount();
  // An empty database empties the disc list.
  if (count == 0) {
    FillDiscs({}, -1);
    return;
  }
  // Example: with 10 artists, row 12 becomes 9, so a row past the end lands on the last artist.
  row = std::clamp(row, 0, count - 1);
  const QModelIndex index = artists_->index(row);
  artistView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  artistView_->scrollTo(index);
  // Called directly so the disc list is refilled even when the row was already current and no
  // signal comes.
  ArtistCaretMoved();
}

void DatabaseManager::ArtistCaretMoved() {
  if (filling_) return;
  const std::string artist = CaretArtist();
  // An empty name is not stored, so the remembered artist survives an empty list.
  if (!artist.empty()) context_.memory.rememberedArtist = artist;
  FillDiscs(artist, 0);
}

void DatabaseManager::FillDiscs(const std::string& artist, int selectRow) {
  std::vector<db::CIndexObject> discs;
  // No artist means an empty list and no database step.
  if (!artist.empty())
    discs = context_.database.Owner().Run([&artist](db::Database& d) { return d.DiscsOfArtist(artist); });
  discs_->SetDiscs(std::move(discs));
  // A negative selectRow leaves the disc list with no selection.
  if (selectRow >= 0) SelectDiscRow(selectRow);
}

void DatabaseManager::SelectDiscRow(int row) {
  // With no discs there is nothing to select.
  if (discs_->rowCount() == 0) return;
  const QModelIndex index = discs_->index(std::clamp(row, 0, discs_->rowCount() - 1));
  discView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  discView_->scrollTo(index);
}

void DatabaseManager::ShowDisc(const DiscToShow& disc) {
  // When the artist is not found the caret stays, and the disc is looked for in the disc list
  // already shown.
  const int artistRow = artists_->RowOf(disc.artist);
  if (artistRow >= 0) SelectArtistRow(artistRow);
  const int discRow = discs_->RowOf(disc.cddbId, disc.internalId);
  if (discRow >= 0) SelectDiscRow(discRow);
  discView_->setFocus();
}

void DatabaseManager::SetSortOnLastName(bool on) {
  // Both the check box and the menu action call this; when the menu disagrees with the box, the
  // box is set, and its signal brings the call back here once, so the setting is changed once.
  if (sortOnLastName_->isChecked() != on) {
    sortOnLastName_->setChecked(on);  // comes back here through its signal
    return;
  }
  context_.settings.Change([on](settings::Settings& s) { s.sortOnLastName = on ? 1 : 0; });
  // The artist under the caret stays selected after the rebuild, with row 0 as the fallback.
  BuildArtists(CaretArtist(), 0);
}

std::unique_ptr<QMenu> DatabaseManager::MakeArtistMenu() {
  auto menu = std::make_unique<QMenu>(QStringLiteral("ArtistMenu"));
  QAction* sort = menu->addAction(QStringLiteral("Sort by &Last Name"));
  sort->setCheckable(true);
  sort->setChecked(sortOnLastName_->isChecked());
  connect(sort, &QAction::triggered, this, [this](bool on) { SetSortOnLastName(on); });
  QAction* all = menu->addAction(QStringLiteral("Select &All"), artistView_, &QListView::selectAll);
  all->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
  // Select All is disabled when the list is empty.
  all->setEnabled(artists_->rowCount() > 0);
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Delete Artists"), this, &DatabaseManager::DeleteArtists);
  menu->addAction(QStringLiteral("&Properties..."), this, &DatabaseManager::ArtistProperties);
  return menu;
}

std::unique_ptr<QMenu> DatabaseManager::MakeDiscMenu() {
  auto menu = std::make_unique<QMenu>(QStringLiteral("DiscMenu"));
  // The disc list's own Select All.
  QAction* all = menu->addAction(QStringLiteral("Select &All"), discView_, &QListView::selectAll);
  all->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
  all->setEnabled(discs_->rowCount() > 0);
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Delete Discs"), this, &DatabaseManager::DeleteDiscs);
  menu->addAction(QStringLiteral("&Properties..."), this, &DatabaseManager::DiscProperties);
  return menu;
}

void DatabaseManager::AfterWholeChange() {
  // changed_ is what ManagerChanged reports to RunDatabaseManager.
  changed_ = true;
  // The caret's artist is kept; when it is gone, the caret's old row is used, or row 0 when there
  // was no caret.
  BuildArtists(CaretArtist(), std::max(0, artistView_->currentIndex().row()));
}

void DatabaseManager::Import() {
  // A rebuild is done only when the import reports that the database changed.
  if (RunImportCommand(context_, this)) AfterWholeChange();
}

// Export leaves the database unchanged, so no rebuild follows.
void DatabaseManager::Export() { RunExportCommand(context_, this); }

void DatabaseManager::SearchDisc() {
  if (const std::optional<DiscToShow> chosen = SearchForDisc(context_, this)) ShowDisc(*chosen);
}

void DatabaseManager::Print() {
  if (context_.print) context_.print(this);
}

void DatabaseManager::Compact() {
  // Only a finished pack counts as a change; any other status leaves the lists as they are.
  if (RunPackCommand(context_).status == db::kPackDone) AfterWholeChange();
}

bool RunDatabaseManager(DatabaseCommandContext& context, QWidget* parent, std::optional<DiscToShow> show) {
  // The current disc is saved first, so the manager sees its latest state.
  if (context.saveCurrentDisc) context.saveCurrentDisc();
  bool changed;
  {
    DatabaseManager manager(context, std::move(show), parent);
    RunDialog(context, manager);
    // The change flag is read inside the block; the manager is destroyed at its end, so the window
    // is gone before the index is saved and the disc reloaded.
    changed = manager.ManagerChanged();
  }
  if (changed) {
    // The index is saved only after a change, and the current disc is reloaded after it.
    context.database.SaveIndexIfChanged();
    if (context.reloadCurrentDisc) context.reloadCurrentDisc();
  }
  return changed;
}

}  // namespace kv::dialogs
