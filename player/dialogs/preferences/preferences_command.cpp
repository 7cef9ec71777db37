#include "player/dialogs/preferences/preferences_command.h"

#include "player/ui/command_ids.h"

namespace kv::dialogs {

void BindPreferencesCommand(ui::PlayerWindow& window, PreferencesContext& context) {
  window.Commands().Bind(ui::cmd::kPreferences, [&window, &context] { RunPreferences(context, std::nullopt, &window); });
}

}  // namespace kv::dialogs
