#pragma once
// The player's string table: every numbered text (messages, labels, tooltips, menu texts) in English,
// as Windows-1252 bytes, looked up by number. Read-only, safe from any thread.
//
// Ranges: 54000 + (button id - 101) are the front-panel button tooltips; 253-257 the mixer line names;
// 259-264 the report format descriptions; 266-268 the default report texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// The text of string `id`; empty when the table has no such number.
std::string LoadString(int id);
// The text of string `id`, or nullopt when the table has no such number.
std::optional<std::string_view> FindString(int id);
// Every number in the table, ascending.
std::vector<int> AllStringIds();

// Numbers used by more than one module.
namespace strings {
inline constexpr int kDocumentType = 2;
inline constexpr int kPlayerDrive = 4;             // "Player %s"
inline constexpr int kProductCode = 13;            // "D1"
inline constexpr int kProductVersion = 14;         // "02.50"
inline constexpr int kProfileName = 38;            // "KV-CDPlayer 2.5"
inline constexpr int kUntitled = 47;
inline constexpr int kCddbNoMatch = 51;
inline constexpr int kCddbConnectError = 52;
inline constexpr int kDatabaseFileType = 61;
inline constexpr int kImportPreviousQuestion = 103;
inline constexpr int kImportPreviousLater = 105;
inline constexpr int kFirstMixerLine = 253;        // 253 to 257
inline constexpr int kFirstReportFormat = 259;     // 259 to 264
inline constexpr int kReportHeader = 266;
inline constexpr int kReportSubHeader = 267;
inline constexpr int kReportFooter = 268;
inline constexpr int kAccessingCddb = 291;
inline constexpr int kFirstButtonTooltip = 54000;  // + (button id - 101)
inline constexpr int kPleaseWait = 55093;
inline constexpr int kFirstTip = 55109;         // the tips of the day, 55109 to 55137
inline constexpr int kLastTip = 55137;
}  // namespace strings

}  // namespace kv::platform
