// kvcd settings: print every setting, or set one through the settings session (change, save).

#include <cstdio>

#include "player/app/settings_session.h"
#include "player/settings/settings_text.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {

int RunSettingsCommand(const Invocation& inv) {
  // With no words, every setting is printed; "set" is the only verb.
  const bool set = !inv.args.empty() && inv.args[0] == "set";
  if (!inv.args.empty() && !set) return BadArguments("unknown settings command '" + inv.args[0] + "'");
  // "set" needs exactly SECTION, VALUE and DATA after it.
  if (set && inv.args.size() != 4) return BadArguments("usage: kvcd settings set SECTION VALUE DATA");

  const auto session = app::SettingsSession::OpenProgram(stderr);
  if (!set) {
    for (const std::string& line : settings::SettingsLines(session->Current())) std::printf("%s\n", line.c_str());
    return kExitOk;
  }
  // The text is applied to a copy, so a rejected value leaves the session unchanged.
  settings::Settings changed = session->Current();
  const settings::SettingField* field = nullptr;
  // `field` is dereferenced only in the BadData and Ok cases, which rely on SetSettingFromText
  // having filled it.
  switch (settings::SetSettingFromText(changed, inv.args[1], inv.args[2], inv.args[3], &field)) {
    case settings::SetResult::UnknownValue:
      // Section and value are joined with a backslash, as in SECTION\VALUE.
      return BadArguments("no setting '" + inv.args[1] + "\\" + inv.args[2] + "' (see kvcd settings)");
    case settings::SetResult::BadData:
      if (field->IsText())
        return BadArguments("'" + inv.args[3] + "' has characters outside Windows-1252, which " + field->name +
                            " can't hold");
      return BadArguments("'" + inv.args[3] + "' is not a 32-bit integer, which " + field->name + " needs");
    case settings::SetResult::Ok:
      break;
  }
  // This is checked before Change and Save, so a password that could not be kept is never written.
  if (field->kind == settings::SettingKind::Secret && !session->Secrets().Persistent())
    return Failed("no Secret Service keyring is running: the password can't be kept");
  // The whole parsed copy replaces the current settings in a single change.
  session->Change([&](settings::Settings& s) { s = changed; });
  if (!session->Save()) return Failed("the settings could not be saved: " + session->LastProblem());
  return kExitOk;
}

}  // namespace kv::kvcd
