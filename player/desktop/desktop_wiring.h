#pragma once
// The player on the desktop, attached to the window and the core in one call from kvcdplay's main:
// the tray icon (TrayController) and the MPRIS2 media-player service on the session bus
// (MprisService), which follows the engine through the window's view. Without a session bus the
// player runs without the service (said once on stderr).
// User-interface thread only.

#include <QPointer>

#include <memory>

#include "player/desktop/mpris_service.h"
#include "player/desktop/tray_controller.h"

namespace kv::app {
class PlayerCore;
}

namespace kv::desktop {

struct PlayerDesktop {
  std::unique_ptr<TrayController> tray;
  std::unique_ptr<MprisService> mpris;  // null when the session bus would not have it
};

// Release it before the window and the core go.
std::unique_ptr<PlayerDesktop> AttachDesktop(ui::PlayerWindow& window, app::PlayerCore& core,
                                             app::SettingsSession& session);

}  // namespace kv::desktop
