#pragma once
// Small text helpers of the records: trimming blanks and comparing without regard to case
// (single-byte texts; ASCII letters fold, other bytes compare as they are).

#include <string>
#include <string_view>

namespace kv::db {

std::string_view TrimBlanks(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, ASCII letters folded to lower case.
int CompareNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);
// True when `lowerNeedle` (already lower case) occurs in `hay` with ASCII letters folded.
bool ContainsLowered(std::string_view hay, std::string_view lowerNeedle);

}  // namespace kv::db
