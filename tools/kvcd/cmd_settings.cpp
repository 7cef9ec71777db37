// kvcd settings: print every setting, or set one through load, change, save.

#include <cstdio>

#include "platform/registry.h"
#include "platform/secret_store.h"
#include "player/settings/settings_store.h"
#include "player/settings/settings_text.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {

int RunSettingsCommand(const Invocation& inv) {
  const bool set = !inv.args.empty() && inv.args[0] == "set";
  if (!inv.args.empty() && !set) return BadArguments("unknown settings command '" + inv.args[0] + "'");
  if (set && inv.args.size() != 4) return BadArguments("usage: kvcd settings set SECTION VALUE DATA");

  platform::Registry registry;
  auto secrets = platform::OpenSecretStore(stderr);
  settings::SettingsStore store(registry, *secrets);
  settings::Settings settings = store.Load();

  if (!set) {
    for (const std::string& line : settings::SettingsLines(settings)) std::printf("%s\n", line.c_str());
    return kExitOk;
  }
  const settings::SettingField* field = nullptr;
  switch (settings::SetSettingFromText(settings, inv.args[1], inv.args[2], inv.args[3], &field)) {
    case settings::SetResult::UnknownValue:
      return BadArguments("no setting '" + inv.args[1] + "\\" + inv.args[2] + "' (see kvcd settings)");
    case settings::SetResult::BadData:
      if (field->IsText())
        return BadArguments("'" + inv.args[3] + "' has characters outside Windows-1252, which " + field->name +
                            " can't hold");
      return BadArguments("'" + inv.args[3] + "' is not a 32-bit integer, which " + field->name + " needs");
    case settings::SetResult::Ok:
      break;
  }
  if (field->kind == settings::SettingKind::Secret && !secrets->Persistent())
    return Failed("no Secret Service keyring is running: the password can't be kept");
  if (!store.Save(settings)) return Failed("the settings could not be saved: " + store.LastProblem());
  return kExitOk;
}

}  // namespace kv::kvcd
