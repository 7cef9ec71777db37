#pragma once
// The disc properties as the player window opens them: the engine's DiscEditor (the custom play
// list commands open the sheet at "Custom Play List") and the "&Disc Properties..." command on the
// current disc, through the application layer that applies and saves the edit.
// User-interface thread only.

#include <QPointer>
#include <QWidget>

#include "player/app/player_core.h"
#include "player/dialogs/properties/disc_properties_sheet.h"
#include "player/playback/engine_services.h"

namespace kv::dialogs {

class PlayerDiscEditor final : public playback::DiscEditor {
 public:
  // `parent`: the window the sheet is modal over (nullptr: none).
  PlayerDiscEditor(DiscPropertiesContext context, QWidget* parent) : context_(std::move(context)), parent_(parent) {}

  bool EditPlayList(db::CDisqueObject& copy) override;
  // "&Disc Properties..." (F4): the sheet at its remembered page on the core's current disc.
  bool EditCurrentDisc(app::PlayerCore& core);

  DiscPropertiesContext& Context() { return context_; }

 private:
  DiscPropertiesContext context_;
  QPointer<QWidget> parent_;
};

}  // namespace kv::dialogs
