/*
 * Builds the desktop extras for the player window: first the tray controller, then an MPRIS
 * service. The service's raise goes through the tray's ShowWindow and its quit closes the window.
 * When registration on the session bus fails, the message goes to stderr and the returned
 * PlayerDesktop holds only the tray.
 */
#include "player/desktop/desktop_wiring.h"

#include <QDBusConnection>

#include <cstdio>

#include "player/app/player_core.h"
#include "player/ui/player_window.h"

namespace kv::desktop {

std::unique_ptr<PlayerDesktop> AttachDesktop(ui::PlayerWindow& window, app::PlayerCore& core,
                                             app::SettingsSession& session) {
  auto desktop = std::make_unique<PlayerDesktop>();
  desktop->tray = std::make_unique<TrayController>(window, session);
  TrayController* tray = desktop->tray.get();
  auto mpris = std::make_unique<MprisService>(
      core.Engine(), MprisService::Window{[tray] { tray->ShowWindow(); }, [&window] { window.close(); }});
  QString error;
  if (!mpris->Register(QDBusConnection::sessionBus(), error)) {
    std::fprintf(stderr, "kvcdplay: no media controls on the session bus (%s)\n", error.toLocal8Bit().constData());
    // On this early return the local unique_ptr destroys the unregistered service, so mpris stays
    // null in the result.
    return desktop;
  }
  // The view outlives this service: the listener asks whether it is still there.
  window.View().OnRefresh([service = QPointer<MprisService>(mpris.get())](const playback::DisplayState&, unsigned) {
    if (service) service->EngineChanged();
  });
  desktop->mpris = std::move(mpris);
  return desktop;
}

}  // namespace kv::desktop
