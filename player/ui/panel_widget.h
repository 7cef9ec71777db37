#pragma once
// The front panel as a widget: the skin's panel picture (normal, compact, or the normal panel
// centred on a full-screen backdrop) with the display model's sprite copies painted over it.
// It repaints only the places a change names, and paints each part clipped to its own place.
// User-interface thread only.

#include <QColor>
#include <QImage>
#include <QWidget>

#include "player/display/display_model.h"

namespace kv::ui {

class PanelWidget final : public QWidget {
  Q_OBJECT

 public:
  enum class Mode { Normal, Compact, FullScreen };

  explicit PanelWidget(QWidget* parent = nullptr);

  // The prepared pictures: the tinted sprite sheet (image 24) and the banner (image 4).
  void SetSkin(QImage sheet, QImage banner);
  // The display to paint (nullptr: the bare panel). Not owned.
  void SetModel(const display::DisplayModel* model);
  // Normal and compact fix the widget's size to their panel; full screen takes any size.
  void SetMode(Mode mode);
  Mode CurrentMode() const { return mode_; }
  // Full screen: "BackColor" and "BackShadow".
  void SetBackdrop(QColor back, bool shadow);

  // Where the panel's (0,0) lies in the widget: the centred normal panel in full screen.
  QPoint PanelOffset() const;
  // Schedules the repaint of what `changes` names.
  void ShowChanges(const display::DisplayModel::Changes& changes);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect PanelSource() const;

  Mode mode_ = Mode::Normal;
  QImage sheet_;
  QImage banner_;
  const display::DisplayModel* model_ = nullptr;
  QColor back_{0, 0x40, 0x40};
  bool shadow_ = true;
};

}  // namespace kv::ui
