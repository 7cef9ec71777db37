#pragma once
// The table of every setting: where it lives in the registry, its kind and its place in the record.
// Its order is the read order and the write order (maker-wide values first). The defaults are those of
// a default-constructed Settings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/settings/settings.h"

namespace kv::settings {

enum class SettingScope { Maker, Profile };

enum class SettingKind {
  Integer,  // REG_DWORD in the profile; decimal text in the maker-wide key
  Word,     // REG_DWORD of which the low 16 bits are used, unsigned
  Text,     // REG_SZ
  Colour,   // REG_SZ holding a decimal colour value, held as an integer
  Secret,   // kept in the SecretStore, never in the registry
};

struct SettingField {
  SettingScope scope;
  const char* section;  // profile section; "Internet Access" for the maker-wide key
  std::string name;
  SettingKind kind;
  std::int32_t Settings::*integer = nullptr;
  std::uint16_t Settings::*word = nullptr;
  std::string Settings::*text = nullptr;
  int colour = -1;  // index into customColors

  bool IsText() const { return kind == SettingKind::Text || kind == SettingKind::Secret; }
  // Integer kinds (Integer, Word, Colour).
  std::int64_t GetInteger(const Settings& s) const;
  // Stores an integer as the program holds it (a Word keeps its low 16 bits).
  void SetInteger(Settings& s, std::int64_t value) const;
  const std::string& GetText(const Settings& s) const;
  void SetText(Settings& s, std::string value) const;
  // The section name shown to users: the maker-wide values are "Internet Access*".
  std::string DisplaySection() const;
};

const std::vector<SettingField>& SettingsTable();

// Finds a field by its shown section and value name (both ignoring case); nullptr when unknown.
const SettingField* FindSetting(std::string_view displaySection, std::string_view name);

}  // namespace kv::settings
