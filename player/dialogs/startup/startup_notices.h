#pragma once
// The start-up notices as the player runs them: each window shown modally, and what it leaves stored
// in the settings at once ("ShowWarning", "IndexOfTheTip", "ShowBienvenue" in "prefs"), so a
// player that ends badly keeps them. Also used by the menu ("Welcome & Tip of the day...").
// User-interface thread only.

#include <functional>
#include <string_view>

#include "platform/prompter.h"
#include "player/app/settings_session.h"
#include "player/app/shell_integration.h"

class QWidget;

namespace kv::dialogs {

// The "Default CD Player" notice: its button makes the player the default (and the prompter tells
// string 37, or what failed); its check box turns "ShowWarning" off.
void RunDefaultPlayerNotice(app::SettingsSession& settings, app::ShellIntegration& shell,
                            platform::Prompter& prompter, QWidget* parent);

// "Welcome - Tip of the day", starting at "IndexOfTheTip"; afterwards "IndexOfTheTip" names the tip
// after the last one shown and "ShowBienvenue" follows the check box.
void RunWelcome(app::SettingsSession& settings, QWidget* parent);

// The notices of a start (none when `commandLine` is not empty), in their order. Stops before the
// next one when `stop` answers true (the program is asked to end).
void RunStartupNotices(app::SettingsSession& settings, app::ShellIntegration& shell, platform::Prompter& prompter,
                       std::string_view commandLine, QWidget* parent, const std::function<bool()>& stop = {});

}  // namespace kv::dialogs
