#pragma once
// Texts of freedesktop.org desktop entries: escaping of values, quoting of Exec arguments, and the
// reverse, so a written entry can be read back and compared. Pure functions on UTF-8 bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// A value of type string: '\', line feed and carriage return escaped ("\\", "\n", "\r").
std::string DesktopEntryValue(std::string_view text);
// The text of a string value: "\s", "\n", "\t", "\r" and "\\" decoded; any other backslash kept.
std::string UnescapeDesktopEntryValue(std::string_view value);

// One argument of an Exec line: in double quotes, with '"', '`', '$' and '\' escaped by a
// backslash, and '%' doubled (field codes start with it). Escape the whole line with
// DesktopEntryValue before writing it.
std::string DesktopExecArgument(std::string_view arg);
// The arguments of an Exec line (already unescaped as a string value): separated by blanks,
// quoted arguments unquoted, "%%" read as '%'; field codes such as "%u" are kept as they are.
// nullopt when a quote is not closed.
std::optional<std::vector<std::string>> SplitDesktopExec(std::string_view exec);

}  // namespace kv::platform
