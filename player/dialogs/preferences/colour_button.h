#pragma once
// The colour chooser button: a push button showing its colour as a swatch; pressing it drops the
// colour pop-up down under it. "Custom..." of the pop-up opens the colour dialog, whose 16 custom
// colours are the ones given (the settings' "CustColor01" to "CustColor16"): they are handed to
// the dialog when it opens and taken back when it closes.
//
// Notifications, in this order: DroppedDown; SelectionChanged for every colour the mouse or the
// keys pass over while tracking is on (the swatch then shows it); then ClosedUp and either
// SelectionEnded with the colour chosen (now the button's) or SelectionCancelled (the colour
// before the drop-down is back).
//
// User-interface thread only.

#include <QColor>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <cstdint>

#include "player/dialogs/preferences/colour_popup.h"

namespace kv::dialogs {



using CustomColours = std::array<std::int32_t, 16>;  // 0x00BBGGRR each

class ColourButton final : public QPushButton {
  Q_OBJECT

 public:
  explicit ColourButton(QWidget* parent = nullptr);

  QColor Colour() const { return colour_; }
  // The colour chosen (also what the swatch shows when no selection is being tracked).
  void SetColour(QColor colour);
  // The colour the swatch shows now (a tracked colour while the pop-up is open).
  QColor Shown() const { return shown_; }
  // The custom colours of the colour dialog; they must outlive the button (none: the dialog's own).
  void SetCustomColours(CustomColours* colours) { custom_ = colours; }
  void SetTrackSelection(bool on) { tracking_ = on; }

  // Drops the pop-up down (what a click does); the open pop-up, or nullptr.
  void DropDown();
  ColourPopup* Popup() const { return popup_; }

  QSize sizeHint() const override;

 signals:
  void SelectionChanged(QColor colour);
  void DroppedDown();
  void ClosedUp();
  void SelectionEnded(QColor colour);
  void SelectionCancelled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void RunColourDialog();
  void Forget();
  void End(QColor chosen);
  void Cancel();

  QColor colour_{Qt::black};
  QColor shown_{Qt::black};
  CustomColours* custom_ = nullptr;
  bool tracking_ = true;
  QPointer<ColourPopup> popup_;
};

}  // namespace kv::dialogs
