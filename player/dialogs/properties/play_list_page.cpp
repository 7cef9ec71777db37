/*
 * Builds the Custom Play List page: two track lists drawn by TrackLineDelegate, whose items carry
 * only a track index under kTrackRole, plus two totals. Every edit goes to disc_.PlayList through
 * the play_list_edit functions, after which Refresh rebuilds the play-list items from the vector,
 * selects the returned row and recomputes the totals, so the list widget holds no state of its
 * own. Double clicks, keys caught by eventFilter and drops reported by ListDrag all take this
 * path.
 */
#include "player/dialogs/properties/play_list_page.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "platform/datetime.h"
#include "player/dialogs/properties/play_list_edit.h"
#include "player/dialogs/properties/track_line_delegate.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

// The number cell's width in 96-dpi pixels; the delegate scales it.
constexpr int kNumberCell = 20;

QListWidget* TrackList(const db::CDisqueObject& disc, QColor displayColor, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setItemDelegate(new TrackLineDelegate(disc, kNumberCell, displayColor, list));
  list->setUniformItemSizes(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own drag stays off; ListDrag drives dragging from mouse events.
  list->setDragEnabled(false);
  return list;
}

QLineEdit* Total(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setMaximumWidth(90);
  return box;
}

void AddLine(QListWidget& list, std::uint32_t track) {
  auto* item = new QListWidgetItem(&list);
  // Only the track index is stored; the delegate reads title and length from the disc at each
  // paint.
  item->setData(kTrackRole, static_cast<int>(track));
}

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

}  // namespace

PlayListPage::PlayListPage(db::CDisqueObject& disc, QColor displayColor, QWidget* parent)
    : QWidget(parent),
      disc_(disc),
      available_(TrackList(disc, displayColor, this)),
      playList_(TrackList(disc, displayColor, this)),
      totalTime_(Total(this)),
      totalTracks_(Total(this)) {
  auto* availableLabel = new QLabel(QStringLiteral("Available Tracks"), this);
  availableLabel->setBuddy(available_);
  auto* playListLabel = new QLabel(QStringLiteral("Custom Play List"), this);
  playListLabel->setBuddy(playList_);
  auto* totals = new QFormLayout;
  totals->addRow(QStringLiteral("Total Time :"), totalTime_);
  totals->addRow(QStringLiteral("Total Tracks :"), totalTracks_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(availableLabel, 0, 0);
  grid->addWidget(playListLabel, 0, 1);
  grid->addWidget(available_, 1, 0);
  grid->addWidget(playList_, 1, 1);
  grid->addLayout(totals, 2, 1);
  grid->setRowStretch(1, 1);

  // Filters on the list widgets catch keys; ListDrag filters their viewports for the mouse.
  available_->installEventFilter(this);
  playList_->installEventFilter(this);
  connect(available_, &QListWidget::itemDoubleClicked, this, [this] { AppendSelected(); });
  connect(playList_, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
  // Owned by the page, so it is destroyed, running End, before QWidget's destructor deletes the
  // child lists it refers to.
  drag_ = std::make_unique<ListDrag>(*available_, *playList_, [this](const DragDrop& drop) { Dropped(drop); });
  Bind();
}

void PlayListPage::Bind() {
  available_->clear();
  for (int i = 0; i < disc_.TrackCount(); ++i) AddLine(*available_, static_cast<std::uint32_t>(i));
  if (available_->count() > 0) available_->setCurrentRow(0);
  // The first play-list line is selected when there is one.
  Refresh(disc_.PlayList.empty() ? -1 : 0);
}

void PlayListPage::Refresh(int select) {
  playList_->clear();
  for (std::uint32_t track : disc_.PlayList) AddLine(*playList_, track);
  // A -1 from the edit functions leaves nothing selected.
  if (select >= 0 && select < playList_->count()) {
    playList_->setCurrentRow(select);
    playList_->scrollToItem(playList_->item(select));
  }
  const PlayListTotals totals = TotalsOf(disc_);
  totalTime_->setText(ui::FromAnsi(platform::FormatDuration(totals.seconds)));
  totalTracks_->setText(QString::number(totals.entries));
}

void PlayListPage::AppendSelected() {
  const int row = available_->currentRow();
  if (row < 0) return;
  // The available list's rows are the disc's track indices, since Bind adds them in order.
  Refresh(AppendEntry(disc_.PlayList, static_cast<std::uint32_t>(row)));
}

void PlayListPage::RemoveSelected() {
  const int row = playList_->currentRow();
  if (row < 0) return;
  Refresh(RemoveEntry(disc_.PlayList, row));
}

void PlayListPage::Dropped(const DragDrop& drop) {
  if (drop.source == DragList::Available && drop.target == DragList::PlayList) {
    Refresh(InsertEntry(disc_.PlayList, static_cast<std::uint32_t>(drop.sourceRow), drop.targetRow));
  } else if (drop.source == DragList::PlayList && drop.target == DragList::PlayList) {
    Refresh(MoveEntry(disc_.PlayList, drop.sourceRow, drop.targetRow));
  } else if (drop.source == DragList::PlayList && drop.target == DragList::Available) {
    Refresh(RemoveEntry(disc_.PlayList, drop.sourceRow));
  }
}

bool PlayListPage::eventFilter(QObject* watched, QEvent* event) {
  // Non-key events go to the base filter.
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (watched == available_ && IsEnter(key)) {
    AppendSelected();
    return true;
  }
  if (watched == playList_ && (IsEnter(key) || key.key() == Qt::Key_Delete)) {
    RemoveSelected();
    return true;
  }
  // Other keys go on to the list.
  return false;
}

}  // namespace kv::dialogs
