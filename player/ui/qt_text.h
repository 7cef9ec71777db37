#pragma once
// The one place where the player's Windows-1252 texts meet Qt's strings.

#include <QString>

#include <string>
#include <string_view>

namespace kv::ui {

// Windows-1252 bytes to a QString.
QString FromAnsi(std::string_view ansi);
// A QString to Windows-1252; characters that have no byte there become '?'.
std::string ToAnsi(const QString& text);

}  // namespace kv::ui
