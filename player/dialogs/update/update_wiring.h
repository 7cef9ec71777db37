#pragma once
// The online update in the player program: "Free &Online Update (Internet)..." bound on the player
// window, and "&Apply Patch..." as the program's end followed by the patch program. The patch is
// armed and the main loop asked to end; main's exit steps then save the settings and the index and
// close the audio, and only after them does main start the armed patch program, so the patch finds
// every file saved and closed. User-interface thread only.

#include <cstdio>
#include <functional>
#include <string>
#include <sys/types.h>

#include "player/app/settings_session.h"
#include "player/dialogs/update/update_command.h"

namespace kv::ui {
class PlayerWindow;
}

namespace kv::dialogs {

// The patch program chosen by "&Apply Patch...", kept until the program has ended.
class PatchAfterExit {
 public:
  void Arm(std::string patchPath) { patch_ = std::move(patchPath); }
  const std::string& Armed() const { return patch_; }
  // Starts the armed patch program with `programFolder` as its one argument (directly, no shell).
  // True when nothing was armed or it started; false, said on `errors`, when it could not start.
  // `pid` (when given) receives the started program's id, and is left as it was when none started.
  bool StartIfArmed(const std::string& programFolder, std::FILE* errors = stderr, pid_t* pid = nullptr);

 private:
  std::string patch_;
};

// The command's context in the player: the program's update server and product, and
// "&Apply Patch..." arming `patch` and then calling `endProgram` (which ends the main loop).
UpdateCommandContext PlayerUpdateContext(app::SettingsSession& session, PatchAfterExit& patch,
                                         std::function<void()> endProgram);

// Binds the command on `window`; "&Apply Patch..." ends the main loop as a close of the window does.
void BindOnlineUpdate(ui::PlayerWindow& window, app::SettingsSession& session, PatchAfterExit& patch);

}  // namespace kv::dialogs
