#pragma once
// The "Display" page of the preferences: the window's place on the desktop, tooltips and
// scrolling, the display colour (shown at full saturation and value, stored as its hue), the
// cursors and the full-screen backdrop. Both colour buttons share the sheet's custom colours.
// User-interface thread only.

#include <QColor>
#include <QWidget>

#include "player/dialogs/preferences/colour_button.h"
#include "player/settings/settings.h"

class QCheckBox;
class QRadioButton;

namespace kv::dialogs {

class PreferencesDisplayPage final : public QWidget {
 public:
  // `custom` (the sheet's copy of the custom colours) must outlive the page.
  PreferencesDisplayPage(CustomColours& custom, QWidget* parent = nullptr);

  void Load(const settings::Settings& s);
  // The display colour only when another one was chosen: its hue replaces "DisplayColorHue".
  void Store(settings::Settings& s) const;

  QCheckBox& AlwaysOnTop() { return *onTop_; }
  QCheckBox& IconInTray() { return *tray_; }
  QCheckBox& IconInTaskBar() { return *taskBar_; }
  QCheckBox& InfosInTaskBar() { return *infos_; }
  QCheckBox& Tooltips() { return *tooltips_; }
  QCheckBox& Scroll() { return *scroll_; }
  ColourButton& DisplayColour() { return *display_; }
  QRadioButton& SystemCursors() { return *systemCursors_; }
  QRadioButton& InternalCursors() { return *internalCursors_; }
  ColourButton& BackColour() { return *back_; }
  QCheckBox& Shade() { return *shade_; }

 private:
  QCheckBox* onTop_;
  QCheckBox* tray_;
  QCheckBox* taskBar_;
  QCheckBox* infos_;
  QCheckBox* tooltips_;
  QCheckBox* scroll_;
  ColourButton* display_;
  QRadioButton* systemCursors_;
  QRadioButton* internalCursors_;
  ColourButton* back_;
  QCheckBox* shade_;
  QColor loadedDisplay_;
  QColor loadedBack_;
};

}  // namespace kv::dialogs
