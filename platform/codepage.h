#pragma once
// The system's single-byte code page (Windows-1252) and UTF-8, converted only at the edges
// (terminal output, Qt widgets); stored files and protocols keep the single bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kv::platform {

// Windows-1252 bytes to UTF-8. The five unassigned bytes map to the C1 controls of the same value.
std::string AnsiToUtf8(std::string_view ansi);
// UTF-8 to Windows-1252; a character that has no single byte becomes '?', as does a malformed sequence.
std::string Utf8ToAnsi(std::string_view utf8);
// One UTF-16 code unit sequence to Windows-1252, '?' for what does not fit.
std::string Utf16ToAnsi(std::u16string_view utf16);

// The next character of strict UTF-8 at `at` (advanced past it): no overlong forms, no surrogates,
// nothing above U+10FFFF. False, with `at` unchanged, at a malformed sequence or the end.
bool NextUtf8CodePoint(std::string_view utf8, std::size_t& at, char32_t& codePoint);
// True when the whole text is strict UTF-8.
bool IsValidUtf8(std::string_view text);
// True when every byte is a character of Windows-1252 (its five unassigned bytes are not).
bool IsAnsiText(std::string_view text);
// The Windows-1252 text of strict UTF-8 in which every character has a Windows-1252 byte;
// nullopt otherwise (nothing is replaced). The C1 controls U+0080-U+009F have no such byte.
std::optional<std::string> Utf8ToAnsiExactly(std::string_view utf8);

}  // namespace kv::platform
