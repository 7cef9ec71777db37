/*
 * Runs each start-up window modally and writes what it leaves into the settings straight away.
 * Each setting is changed both in the session's current values and in the stored profile.
 * RunStartupNotices asks the planner which windows are due, then shows the default-player notice
 * before the welcome window.
 */
#include "player/dialogs/startup/startup_notices.h"

#include "player/app/startup_steps.h"
#include "player/dialogs/startup/default_player_notice.h"
#include "player/dialogs/startup/welcome_dialog.h"

namespace kv::dialogs {

void RunDefaultPlayerNotice(app::SettingsSession& settings, app::ShellIntegration& shell,
                            platform::Prompter& prompter, QWidget* parent) {
  // The callback holds shell and prompter by reference; it can only run during exec, while both
  // are alive.
  DefaultPlayerNotice notice([&] { app::ReportShellChange(shell.MakeDefaultCdPlayer(), prompter); }, parent);
  notice.exec();
  if (!notice.ShowAgain()) {
    // The current values and the stored profile are both changed, so the session agrees with what
    // is written.
    settings.Change([](settings::Settings& s) { s.showWarning = 0; });
    settings.WriteProfileInteger("prefs", "ShowWarning", 0);
  }
}

void RunWelcome(app::SettingsSession& settings, QWidget* parent) {
  const settings::Settings& current = settings.Current();
  // The window opens on the stored tip, with its check box set from ShowBienvenue.
  WelcomeDialog welcome(current.indexOfTheTip, current.showBienvenue != 0, parent);
  welcome.exec();
  const std::int32_t next = welcome.NextTipIndex();
  const std::int32_t show = welcome.ShowAtStart() ? 1 : 0;
  settings.Change([&](settings::Settings& s) {
    s.indexOfTheTip = next;
    s.showBienvenue = show;
  });
  // Both values are stored however the window was closed.
  settings.WriteProfileInteger("prefs", "IndexOfTheTip", next);
  settings.WriteProfileInteger("prefs", "ShowBienvenue", show);
}

void RunStartupNotices(app::SettingsSession& settings, app::ShellIntegration& shell, platform::Prompter& prompter,
                       std::string_view commandLine, QWidget* parent, const std::function<bool()>& stop) {
  const app::StartupNotices notices =
      app::PlanStartupNotices(settings.Current(), commandLine, [&shell] { return shell.IsDefaultCdPlayer(); });
  // No stop function counts as never stopping.
  const auto stopped = [&stop] { return stop && stop(); };
  // The stop request is checked before each window, so a request made while the first is open
  // skips the second.
  if (notices.defaultPlayer && !stopped()) RunDefaultPlayerNotice(settings, shell, prompter, parent);
  if (notices.welcome && !stopped()) RunWelcome(settings, parent);
}

}  // namespace kv::dialogs
