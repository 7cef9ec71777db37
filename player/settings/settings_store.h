#pragma once
// Loads and saves the settings record through the registry (and the proxy password through the
// SecretStore). Load reads the maker-wide values, runs the system proxy import, reads the profile in
// table order and applies the derivations; Save writes the record back in one hive write.
// Registry keys or values that can't be read give the defaults; nothing is reported.
//
// Two programs may hold the settings at once (the player and kvcd): a save writes what this program
// changed and leaves every other value as the hive holds it at that moment, so neither loses the
// other's changes.
//
// Thread rules: used on the user-interface thread (start-up, exit, single-value writes).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // Writes each value of `settings` that differs from the record as this store last loaded or saved
  // it (for one value the later save of two programs wins). Every other value is written in its
  // stored form only where the hive still holds what the load found there (nothing, "@", a 16-bit
  // value beyond 65535...), so a change another program made meanwhile stays. Before any Load every
  // value is written. false when the hive or the secret could not be written (LastProblem says why);
  // a password the secret store keeps for this session only counts as not written, unless the hive
  // still holds the same password (a copy found there at load stays until the secret store keeps it
  // for good).
  bool Save(const Settings& settings);

  // Single-value writes to a profile section ("misc", "AutoImportV21"...), at once. A value of the
  // record written this way counts as saved: Save writes it again only when the record holds another.
  bool WriteProfileInteger(std::string_view section, std::string_view name, std::int32_t value);
  bool WriteProfileText(std::string_view section, std::string_view name, std::string_view text);

  // Why the last Save or single-value write failed, in words for the user ("the registry hive
  // HKEY_CURRENT_USER can't be written (PATH: No space left on device)"); empty after one that worked.
  const std::string& LastProblem() const { return problem_; }

 private:
  // The record as this store last loaded or saved it, and what the hive held for each value of the
  // table then (in table order).
  struct Known {
    Settings record;
    std::vector<std::optional<platform::RegistryValue>> stored;
  };
  bool WriteSingle(std::string_view section, std::string_view name, const platform::RegistryValue& value);

  platform::Registry& registry_;
  platform::SecretStore& secrets_;
  std::optional<Known> known_;
  std::string problem_;
};

// The derivations of a load on values just read: report texts "@", mail defaults, the e-mail split
// and the export path. Exposed for tests.
void ApplyDerivations(platform::Registry& registry, Settings& settings);

// The export path a load gives an empty "ExportFileName": the desktop folder + "/Export.dbd" when that
// path fits the single-byte code page the settings hold (so converting it back names the same folder),
// else $HOME + "/Export.dbd" when that fits, else empty (the export then starts without a name).
std::string DefaultExportPath();

}  // namespace kv::settings
