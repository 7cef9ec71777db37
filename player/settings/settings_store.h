#pragma once
// Loads and saves the settings record through the registry (and the proxy password through the
// SecretStore). Load reads the maker-wide values, runs the system proxy import, reads the profile in
// table order and applies the derivations; Save writes everything back in one hive write.
// Registry keys or values that can't be read give the defaults; nothing is reported.
//
// Thread rules: used on the user-interface thread (start-up, exit, single-value writes).

#include <cstdint>
#include <string_view>

#include "platform/registry.h"
#include "platform/secret_store.h"
#include "player/settings/settings.h"

namespace kv::settings {

class SettingsStore {
 public:
  SettingsStore(platform::Registry& registry, platform::SecretStore& secrets)
      : registry_(registry), secrets_(secrets) {}

  // Creates the maker-wide key when it is missing.
  Settings Load();
  // false when the hive or the secret could not be written; a password the secret store keeps for
  // this session only counts as not written, unless the hive still holds the same password (a copy
  // found there at load stays until the secret store keeps it for good).
  bool Save(const Settings& settings);

  // Single-value writes to a profile section ("misc", "AutoImportV21"...), at once.
  bool WriteProfileInteger(std::string_view section, std::string_view name, std::int32_t value);
  bool WriteProfileText(std::string_view section, std::string_view name, std::string_view text);

 private:
  platform::Registry& registry_;
  platform::SecretStore& secrets_;
};

// The derivations of a load on values just read: report texts "@", mail defaults, the e-mail split
// and the export path. Exposed for tests.
void ApplyDerivations(platform::Registry& registry, Settings& settings);

// The export path a load gives an empty "ExportFileName": the desktop folder + "/Export.dbd" when that
// path fits the single-byte code page the settings hold (so converting it back names the same folder),
// else $HOME + "/Export.dbd" when that fits, else empty (the export then starts without a name).
std::string DefaultExportPath();

}  // namespace kv::settings
