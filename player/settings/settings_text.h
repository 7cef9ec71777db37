#pragma once
// Settings as lines of text, for the command-line tool: "SECTION\VALUE=DATA" in table order, and one
// value set from text. Maker-wide values use the section name "Internet Access*".

#include <string>
#include <string_view>
#include <vector>

#include "player/settings/settings.h"
#include "player/settings/settings_table.h"

namespace kv::settings {

// One line per setting, without line ends: integers in decimal as the program holds them (16-bit
// values unsigned), texts converted to UTF-8 with CR and LF shown as "\r" and "\n" (so each setting
// stays on one line; a backslash is shown as it is), the proxy password as "***" when set.
std::vector<std::string> SettingsLines(const Settings& settings);

// True when a UTF-8 text converts to the single-byte code page and back unchanged.
bool FitsCodePage(std::string_view utf8);

enum class SetResult { Ok, UnknownValue, BadData };
// Sets one value from its UTF-8 text: an integer value takes a decimal number that fits 32 bits
// (signed or unsigned), a text value any text that fits the single-byte code page (else BadData and
// nothing changes). `field` is set to the value's table entry when found.
SetResult SetSettingFromText(Settings& settings, std::string_view section, std::string_view name,
                             std::string_view data, const SettingField** field = nullptr);

}  // namespace kv::settings
