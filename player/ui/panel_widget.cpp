/*
 * Paints the player panel. First it draws the panel picture from the sprite sheet: the normal or
 * compact rectangle, or in full screen a centred panel over the backdrop. Then it draws the
 * display model's sprite copies, each clipped to its part's area. The setters store state and
 * schedule a repaint. ShowChanges turns the model's changed areas into update rectangles, shifted
 * by the same offset paintEvent uses. The model is only pointed to: it has to stay alive while
 * set, or be replaced through SetModel(nullptr).
 */
#include "player/ui/panel_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "player/skin/skin_layout.h"
#include "player/ui/panel_look.h"

namespace kv::ui {
namespace {

QRect ToQRect(const skin::Rect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

PanelWidget::PanelWidget(QWidget* parent) : QWidget(parent) {
  // Every pixel is ours: no background fill before paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Fixes the widget to the normal panel's size from the start.
  SetMode(Mode::Normal);
}

void PanelWidget::SetSkin(QImage sheet, QImage banner) {
  // The backing store's own format makes every copy a plain blit.
  sheet_ = std::move(sheet).convertToFormat(QImage::Format_RGB32);
  banner_ = std::move(banner).convertToFormat(QImage::Format_RGB32);
  update();
}

void PanelWidget::SetModel(const display::DisplayModel* model) {
  model_ = model;
  update();
}

void PanelWidget::SetMode(Mode mode) {
  mode_ = mode;
  if (mode == Mode::FullScreen) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // Normal and compact modes fix the widget to the panel rectangle on the sheet; full screen
    // lifts the limits so the widget can fill the screen.
    setFixedSize(PanelSource().size());
  }
  update();
}

void PanelWidget::SetBackdrop(QColor back, bool shadow) {
  back_ = back;
  shadow_ = shadow;
  // Only full screen paints the backdrop, so the other modes need no repaint.
  if (mode_ == Mode::FullScreen) update();
}

QRect PanelWidget::PanelSource() const {
  return ToQRect(mode_ == Mode::Compact ? skin::kCompactPanel : skin::kPanel);
}

QPoint PanelWidget::PanelOffset() const {
  if (mode_ != Mode::FullScreen) return {0, 0};
  // Centres the normal panel: a widget 200 pixels wider than the panel puts it 100 pixels in.
  return {(width() - skin::kPanel.w) / 2, (height() - skin::kPanel.h) / 2};
}

QSize PanelWidget::sizeHint() const { return PanelSource().size(); }

void PanelWidget::ShowChanges(const display::DisplayModel::Changes& changes) {
  if (changes.whole) {
    update();
    return;
  }
  const QPoint offset = PanelOffset();
  // Model areas are in panel coordinates; the offset moves them into the widget in full screen.
  for (const skin::Rect& area : changes.areas) update(ToQRect(area).translated(offset));
}

void PanelWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRegion region = event->region();
  const QPoint offset = PanelOffset();
  // All drawing stays inside the damaged region, so a partial update repaints only those pixels.
  painter.setClipRegion(region);
  if (mode_ == Mode::FullScreen) {
    PaintBackdrop(painter, rect(), QRect(offset, ToQRect(skin::kPanel).size()), back_, shadow_);
    PaintPanelWithoutCorners(painter, sheet_, offset);
  } else {
    painter.drawImage(QPoint(0, 0), sheet_, PanelSource());
  }
  if (!model_) return;
  for (const display::PartDrawing& part : model_->Drawings()) {
    const QRect area = ToQRect(part.area).translated(offset);
    // Parts that are empty or lie outside the damaged region are skipped; the others are clipped
    // further to their own area, so their copies cannot spill outside it.
    if (area.isEmpty() || part.copies.empty() || !region.intersects(area)) continue;
    painter.setClipRegion(region.intersected(area));
    for (const display::SpriteCopy& copy : part.copies) {
      // Each copy chooses its source image, the banner or the main sheet, separately.
      const QImage& from = copy.sheet == display::SpriteSheet::Banner ? banner_ : sheet_;
      painter.drawImage(QPoint(copy.target.x, copy.target.y) + offset, from, ToQRect(copy.source));
    }
  }
}

}  // namespace kv::ui
