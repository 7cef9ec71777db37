#pragma once
// The system's single-byte code page (Windows-1252) and UTF-8, converted only at the edges
// (terminal output, Qt widgets); stored files and protocols keep the single bytes.

#include <string>
#include <string_view>

namespace kv::platform {

// Windows-1252 bytes to UTF-8. The five unassigned bytes map to the C1 controls of the same value.
std::string AnsiToUtf8(std::string_view ansi);
// UTF-8 to Windows-1252; a character that has no single byte becomes '?', as does a malformed sequence.
std::string Utf8ToAnsi(std::string_view utf8);
// One UTF-16 code unit sequence to Windows-1252, '?' for what does not fit.
std::string Utf16ToAnsi(std::u16string_view utf16);

}  // namespace kv::platform
