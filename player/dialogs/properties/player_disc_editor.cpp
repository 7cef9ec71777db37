/*
 * Opens the disc properties sheet on a record copy in two ways: at the Custom Play List page for
 * the engine, and at the remembered page through PlayerCore::EditDiscProperties, which supplies
 * the copy. Both return the sheet's result.
 */
#include "player/dialogs/properties/player_disc_editor.h"

namespace kv::dialogs {

bool PlayerDiscEditor::EditPlayList(db::CDisqueObject& copy) {
  return ShowDiscProperties(copy, context_, SheetOpening::PlayListPage, parent_);
}

bool PlayerDiscEditor::EditCurrentDisc(app::PlayerCore& core) {
  return core.EditDiscProperties(
      [this](db::CDisqueObject& copy) { return ShowDiscProperties(copy, context_, SheetOpening::RememberedPage, parent_); });
}

}  // namespace kv::dialogs
