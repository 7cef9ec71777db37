#pragma once
// Reading and editing XDG key files (desktop entries, mimeapps.list) as the user keeps them:
// "[Group]" lines, "Key=Value" lines (blanks around '=' allowed), '#' comments. An edit changes
// the one line it is about and keeps every other byte, comments and unknown groups included.
//
// Duplicates: a group may appear more than once (its keys add up) and a key more than once (the
// last one counts), as GLib reads them. An edit leaves one line for the key: the last, changed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::app {

// The raw value of `key` in `group` (not unescaped; trailing blanks and CR dropped); nullopt when
// the key is missing.
std::optional<std::string> FindKeyFileValue(std::string_view text, std::string_view group, std::string_view key);

// `text` with `key` in `group` set to `value`, or removed when `value` is nullopt. A missing key
// goes after the group's last entry; a missing group is added at the end.
std::string SetKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                            const std::optional<std::string>& value);

// The items of a list value ("a.desktop;b.desktop;"), blanks trimmed, empty items left out.
std::vector<std::string> SplitKeyFileList(std::string_view value);
// The list value of `items`, each followed by ';'.
std::string JoinKeyFileList(const std::vector<std::string>& items);

}  // namespace kv::app
