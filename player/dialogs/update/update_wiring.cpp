/*
 * Connects the update command to the player. PlayerUpdateContext builds requests with
 * app::UpdateRequestFrom and makes "&Apply Patch..." arm the given PatchAfterExit and then end the
 * program. BindOnlineUpdate puts the command on the window. The armed path waits in PatchAfterExit
 * until StartIfArmed is called.
 */
#include "player/dialogs/update/update_wiring.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "player/app/settings_mappings.h"
#include "player/net/patch_launcher.h"
#include "player/ui/command_ids.h"
#include "player/ui/player_window.h"

namespace kv::dialogs {

bool PatchAfterExit::StartIfArmed(const std::string& programFolder, std::FILE* errors, pid_t* pid) {
  // Nothing armed counts as success.
  if (patch_.empty()) return true;
  if (net::ApplyPatch(patch_, programFolder, pid)) return true;
  // The message is written only when an errors stream is given; the result is false either way.
  if (errors) std::fprintf(errors, "kvcdplay: cannot start the patch program %s\n", patch_.c_str());
  return false;
}

UpdateCommandContext PlayerUpdateContext(app::SettingsSession& session, PatchAfterExit& patch,
                                         std::function<void()> endProgram) {
  return {session, [](const settings::Settings& s) { return app::UpdateRequestFrom(s); },
          [&patch, endProgram = std::move(endProgram)](const std::string& patchPath) {
            // The patch is armed before endProgram runs, so the path is already set when the main
            // loop ends.
            patch.Arm(patchPath);
            endProgram();
          }};
}

void BindOnlineUpdate(ui::PlayerWindow& window, app::SettingsSession& session, PatchAfterExit& patch) {
  // The lambda captures window, session and patch by reference, so all three must outlive the
  // binding.
  window.Commands().Bind(ui::cmd::kOnlineUpdate, [&window, &session, &patch] {
    RunOnlineUpdate(PlayerUpdateContext(session, patch,
                                         [] {
                                           // Posted: the command returns first, then the loop ends.
                                           QMetaObject::invokeMethod(
                                               QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                               Qt::QueuedConnection);
                                         }),
                    &window);
  });
}

}  // namespace kv::dialogs
