#pragma once
// Binds the player's own commands to the window's command table: the transport, the track buttons
// and the track list, scanning and volume, play, time and title modes with their check marks, the
// custom play list, mute, the CDDB query, the drive list; and gives the menus their lists.
// Commands of windows that are not part of the player window (preferences, the database manager,
// the disc properties, ...) stay unbound, so their items are greyed, until kvcdplay's main binds
// them. User-interface thread only.

namespace kv::app {
class PlayerCore;
}

namespace kv::ui {

class PlayerWindow;

struct PlayerCommandOptions {
  // "Edit Custom Play List" needs the disc properties' play-list page (the core's DiscEditor).
  bool canEditPlayList = false;
};

void BindPlayerCommands(PlayerWindow& window, app::PlayerCore& core, PlayerCommandOptions options = {});

}  // namespace kv::ui
