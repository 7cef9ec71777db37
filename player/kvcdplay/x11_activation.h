#pragma once
// Bringing the running player to the front on X11 on behalf of a second start: the start-up
// notification of that start is ended (the desktop's busy cursor goes), and the window manager is
// asked to activate the window with the time of the user's action that the notification id
// carries ("..._TIME<n>"), which focus-stealing prevention accepts where the time of the player's
// own last event would be refused. User-interface thread only.

#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

namespace kv::kvcdplay {

// The time of the user's action in a start-up notification id; 0 when it carries none.
std::uint32_t StartupIdTime(std::string_view startupId);

// The message that ends the notification: remove: ID=<id>, the id quoted when it needs to be.
std::string StartupRemoveMessage(std::string_view startupId);

// Activates `window` (a top-level widget) as above; without an X connection, as Qt does.
void ActivateOnX11(QWidget& window, const std::string& startupId);

}  // namespace kv::kvcdplay
