/*
 * Converts between the player's Windows-1252 byte strings and QString, through UTF-8 one way and
 * UTF-16 the other.
 */
#include "player/ui/qt_text.h"

#include "platform/codepage.h"

namespace kv::ui {

QString FromAnsi(std::string_view ansi) { return QString::fromStdString(platform::AnsiToUtf8(ansi)); }

std::string ToAnsi(const QString& text) {
  return platform::Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<size_t>(text.size())));
}

}  // namespace kv::ui
