#pragma once
// The installer's own string table: its configuration (what it installs, where, under which names)
// and its messages, in English. Texts are Windows-1252 and may hold macros in braces. Read-only.

#include <string>

namespace kv::install {

namespace strings {
inline constexpr int kBytesRequired = 5000;     // bytes that must be free on the target's file system
inline constexpr int kPayloadSize = 5001;       // uncompressed payload size, for the progress bar only
inline constexpr int kDefaultTarget = 5002;
inline constexpr int kAppName = 5003;
inline constexpr int kProductName = 5004;
inline constexpr int kExeName = 5005;
inline constexpr int kEdition = 5006;
inline constexpr int kWindowTitle = 7000;
inline constexpr int kAppCorvane = 7004;
inline constexpr int kAbortQuestion = 7020;
inline constexpr int kCannotCreateTarget = 7021;
inline constexpr int kFileCopyError = 7022;
inline constexpr int kFreeSpaceWarning = 7023;
}  // namespace strings

// The text of entry `id`; empty when there is none.
std::string LoadInstallerString(int id);

}  // namespace kv::install
