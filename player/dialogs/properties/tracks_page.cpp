/*
 * Holds the Tracks page of the properties sheet: a list with one line per disc track, and a title
 * box and an extended-data box for the selected track. Choosing a row calls Load, which fills the
 * boxes while loading_ is set. Edits then go straight into disc_.Tracks[row_] and redraw that
 * line. Key presses on the list and both boxes pass through eventFilter, which turns Enter and
 * letter keys into moves between the list, the boxes and the next track.
 */
#include "player/dialogs/properties/tracks_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <limits>

#include "player/dialogs/properties/edit_texts.h"
#include "player/dialogs/properties/properties_texts.h"
#include "player/dialogs/properties/track_line_delegate.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

// Width of the track-number cell at 96 dots per inch, handed to the delegate.
constexpr int kNumberCell = 27;

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

}  // namespace

TracksPage::TracksPage(db::CDisqueObject& disc, QColor displayColor, QWidget* parent)
    : QWidget(parent),
      disc_(disc),
      list_(new QListWidget(this)),
      label_(new QLabel(this)),
      title_(new QLineEdit(this)),
      extended_(new QPlainTextEdit(this)) {
  // The delegate is parented to the list, so it is deleted with it; it reads titles and lengths
  // from disc_ when painting.
  list_->setItemDelegate(new TrackLineDelegate(disc_, kNumberCell, displayColor, list_));
  list_->setUniformItemSizes(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Key presses on the list, the title box and the extended box all reach eventFilter below.
  list_->installEventFilter(this);
  // Lifts QLineEdit's default limit of 32767 characters, so long titles are not cut.
  title_->setMaxLength(std::numeric_limits<int>::max());
  title_->installEventFilter(this);
  extended_->installEventFilter(this);
  // Tab moves to the next control instead of typing a tab into the text.
  extended_->setTabChangesFocus(true);
  extended_->setMaximumHeight(72);

  auto* titleLabel = new QLabel(QStringLiteral("&Title :"), this);
  titleLabel->setBuddy(title_);
  auto* extendedLabel = new QLabel(QStringLiteral("Extended &Data :"), this);
  extendedLabel->setBuddy(extended_);
  QFont bold = label_->font();
  bold.setBold(true);
  label_->setFont(bold);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addWidget(label_);
  layout->addWidget(titleLabel);
  layout->addWidget(title_);
  layout->addWidget(extendedLabel);
  layout->addWidget(extended_);

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { Load(row); });
  // textEdited fires only for typing, not for setText, so Load never writes the title back.
  connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) { TitleEdited(text); });
  connect(extended_, &QPlainTextEdit::textChanged, this, [this] { ExtendedDataEdited(); });
  // Runs after the connections, so the first selection loads through currentRowChanged.
  Bind();
}

void TracksPage::Bind() {
  // Cleared before the list empties, so no edit can reach a row that is about to go.
  row_ = -1;
  {
    // Blocks signals so clearing and refilling do not call Load for each intermediate current row.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (int i = 0; i < disc_.TrackCount(); ++i) {
      auto* item = new QListWidgetItem(list_);
      // The delegate reads this index to find the track to draw.
      item->setData(kTrackRole, i);
    }
  }
  const bool tracks = disc_.TrackCount() > 0;
  title_->setEnabled(tracks);
  extended_->setEnabled(tracks);
  if (tracks) {
    // Because signals were blocked, row 0 may already be current without having loaded;
    // SelectTrack covers both cases.
    SelectTrack(0);
  } else {
    Load(-1);
  }
}

void TracksPage::SelectTrack(int row) {
  if (row < 0 || row >= disc_.TrackCount()) return;
  if (list_->currentRow() == row)
    Load(row);
  else
    list_->setCurrentRow(row);  // loads through currentRowChanged
}

void TracksPage::Load(int row) {
  loading_ = true;  // the boxes' own change notifications are not edits
  // Any row outside the tracks, -1 included, clears the boxes.
  row_ = row >= 0 && row < disc_.TrackCount() ? row : -1;
  if (row_ >= 0) {
    const db::CTrackObject& track = disc_.Tracks[static_cast<std::size_t>(row_)];
    title_->setText(ui::FromAnsi(track.Title));
    extended_->setPlainText(MultiLineFromAnsi(track.ExtendedData));
    label_->setText(ui::FromAnsi(TrackLabelText(row_)));
  } else {
    title_->clear();
    extended_->clear();
    label_->clear();
  }
  label_->update();
  loading_ = false;
}

void TracksPage::TitleEdited(const QString& text) {
  if (loading_ || row_ < 0) return;
  disc_.Tracks[static_cast<std::size_t>(row_)].Title = ui::ToAnsi(text);
  RedrawLine(row_);
}

void TracksPage::ExtendedDataEdited() {
  if (loading_ || row_ < 0) return;
  std::string text = MultiLineToAnsi(PlainTextOf(*extended_));
  // Measured in bytes after conversion: a 1500-byte text keeps its first 1023.
  if (text.size() > kTrackExtendedDataLimit) text.resize(kTrackExtendedDataLimit);
  disc_.Tracks[static_cast<std::size_t>(row_)].ExtendedData = std::move(text);
  RedrawLine(row_);
}

void TracksPage::RedrawLine(int row) {
  // A row with no item gives a null pointer and nothing is redrawn.
  if (QListWidgetItem* item = list_->item(row)) list_->viewport()->update(list_->visualItemRect(item));
}

void TracksPage::NextTrack() {
  if (disc_.TrackCount() == 0) return;
  // Wraps around: with 5 tracks, row 4 goes to (4 + 1) % 5 = 0.
  SelectTrack(row_ < 0 ? 0 : (row_ + 1) % disc_.TrackCount());
  title_->setFocus();
  // Selecting the whole title lets typing replace it.
  title_->selectAll();
}

bool TracksPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (watched == list_) {
    // With no track loaded, every key keeps its normal list behaviour.
    if (row_ < 0) return false;
    if (IsEnter(key)) {
      title_->setFocus();
      title_->selectAll();
      return true;
    }
    // The key of a letter starts a new title with it as a capital, shifted or not.
    const bool letter = key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    // Shift is allowed, so shifted and unshifted letters give the same capital.
    if (letter && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      // Qt's letter key codes are consecutive, so Key_D gives 'A' + 3 = 'D'.
      const QString capital(QChar(u'A' + (key.key() - Qt::Key_A)));
      title_->setText(capital);
      title_->setCursorPosition(static_cast<int>(capital.size()));
      title_->setFocus();
      // setText does not emit textEdited, so the record is updated by hand here.
      TitleEdited(capital);
      return true;
    }
    // Arrows and other keys still move through the list.
    return false;
  }
  if (watched == title_ && IsEnter(key)) {
    NextTrack();
    return true;
  }
  if (watched == extended_ && IsEnter(key)) {
    // Enter is consumed either way, so Ctrl+Enter has to insert its line break by hand.
    if (key.modifiers() & Qt::ControlModifier)
      extended_->insertPlainText(QStringLiteral("\n"));
    else
      NextTrack();
    return true;
  }
  return false;
}

}  // namespace kv::dialogs
