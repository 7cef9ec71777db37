/*
 * Builds and drives the pop-up palette that ColourButton opens: one PaletteCell per entry of
 * PaletteColours() in a grid, then a Custom... button. One mark index, moved by the arrow keys or
 * by an event filter on every cell and the button, decides which cell is raised and which colour
 * Hovered reports. Every way out, whether a choice, Custom..., Escape or a click elsewhere, hides
 * the pop-up, and finished_ lets hideEvent emit Cancelled only when nothing was chosen.
 */
#include "player/dialogs/preferences/colour_popup.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include "player/dialogs/preferences/named_colours.h"

namespace kv::dialogs {
namespace {

constexpr int kCellSize = 20;

QColor ToQColor(const RgbColour& c) { return QColor(c.r, c.g, c.b); }

// One colour of the palette: a framed swatch, raised while the mouse is over it or marked.
class PaletteCell final : public QAbstractButton {
 public:
  PaletteCell(QColor colour, QWidget* parent) : QAbstractButton(parent), colour_(colour) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kCellSize, kCellSize);
    setAttribute(Qt::WA_Hover);
  }
  QColor Colour() const { return colour_; }
  void SetMarked(bool marked) {
    marked_ = marked;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect box = rect().adjusted(3, 3, -3, -3);
    if (marked_ || underMouse()) {
      p.setPen(palette().color(QPalette::Highlight));
      p.setBrush(palette().color(QPalette::Highlight).lighter(170));
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setPen(palette().color(QPalette::Shadow));
    p.setBrush(colour_);
    p.drawRect(box.adjusted(0, 0, -1, -1));
  }

 private:
  QColor colour_;
  bool marked_ = false;
};

}  // namespace

ColourPopup::ColourPopup(QColor current, QWidget* owner) : QWidget(owner, Qt::Popup) {
  setObjectName(QStringLiteral("colourPopup"));
  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  const auto& named = PaletteColours();
  for (std::size_t i = 0; i < named.size(); ++i) {
    auto* cell = new PaletteCell(ToQColor(named[i].colour), this);
    cell->setToolTip(QString::fromLatin1(named[i].name));
    cell->installEventFilter(this);
    const int index = static_cast<int>(i);
    connect(cell, &QAbstractButton::clicked, this, [this, index] { Choose(index); });
    grid->addWidget(cell, index / kPaletteColumns, index % kPaletteColumns);
    cells_.push_back(cell);
    // When a colour appears twice only its first cell is marked; a colour that matches no cell
    // leaves the mark at -1.
    if (ToQColor(named[i].colour) == current && mark_ < 0) mark_ = index;
  }
  custom_ = new QPushButton(QStringLiteral("Custom..."), this);
  custom_->setFocusPolicy(Qt::NoFocus);
  custom_->installEventFilter(this);
  connect(custom_, &QPushButton::clicked, this, [this] { ChooseCustom(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addLayout(grid);
  layout->addWidget(custom_);
  // Hovered emitted here has no receiver yet, since the button connects to the pop-up only after
  // constructing it.
  SetMark(mark_);
}

void ColourPopup::ShowUnder(const QWidget& anchor) {
  adjustSize();
  QPoint at = anchor.mapToGlobal(QPoint(0, anchor.height()));
  if (const QScreen* screen = anchor.screen()) {
    const QRect room = screen->availableGeometry();
    // When the pop-up would pass the bottom of the screen's usable area it is placed to end at the
    // anchor's top edge instead; x is then clamped so it stays between the left and right edges.
    if (at.y() + height() > room.bottom()) at.setY(anchor.mapToGlobal(QPoint(0, 0)).y() - height());
    at.setX(std::max(room.left(), std::min(at.x(), room.right() - width())));
  }
  move(at);
  show();
  setFocus();
}

void ColourPopup::Choose(int index) {
  if (index < 0 || index >= CellCount() || finished_) return;
  Finish();
  // Chosen is emitted with finished_ already set, so the hideEvent that close() causes does not
  // also emit Cancelled.
  emit Chosen(static_cast<PaletteCell*>(cells_[index])->Colour());
  close();
}

void ColourPopup::ChooseCustom() {
  if (finished_) return;
  Finish();
  // Closing first takes the pop-up off screen before the button opens the modal colour dialog on
  // CustomRequested.
  close();
  emit CustomRequested();
}

void ColourPopup::Finish() { finished_ = true; }

void ColourPopup::SetMark(int mark) {
  mark_ = mark;
  for (int i = 0; i < CellCount(); ++i) static_cast<PaletteCell*>(cells_[i])->SetMarked(i == mark_);
  custom_->setDown(mark_ == CellCount());
  if (mark_ >= 0 && mark_ < CellCount()) emit Hovered(static_cast<PaletteCell*>(cells_[mark_])->Colour());
}

bool ColourPopup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    if (watched == custom_) SetMark(CellCount());
    for (int i = 0; i < CellCount(); ++i)
      if (watched == cells_[i]) SetMark(i);
  }
  return QWidget::eventFilter(watched, event);
}

void ColourPopup::keyPressEvent(QKeyEvent* event) {
  const int count = CellCount();
  const int mark = mark_ < 0 ? 0 : mark_;
  switch (event->key()) {
    case Qt::Key_Left:
      SetMark(mark == count ? count - 1 : std::max(0, mark - 1));
      break;
    case Qt::Key_Right:
      SetMark(std::min(count, mark + 1));
      break;
    case Qt::Key_Up:
      // Up from Custom... goes to the cell count minus the column count; with 40 cells in rows of
      // eight that is 32. Down from 35 reaches Custom... since 43 >= 40, and from 30 it goes to
      // 38.
      SetMark(mark == count ? count - kPaletteColumns : std::max(0, mark - kPaletteColumns));
      break;
    case Qt::Key_Down:
      SetMark(mark + kPaletteColumns >= count ? count : mark + kPaletteColumns);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (mark_ == count) ChooseCustom();
      else Choose(mark_);
      break;
    case Qt::Key_Escape:
      close();
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

void ColourPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (finished_) return;
  finished_ = true;
  emit Cancelled();
}

void ColourPopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace kv::dialogs
